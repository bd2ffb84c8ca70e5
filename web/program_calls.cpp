// SPDX-License-Identifier: MIT

// What the page asks of the program's own code directly, with no dialogue:
// the figures and band that hours give, as the report prints them (to check
// a result before it is kept), and the hours that a reply to the hours
// question gives. The page (web/program.js) puts the hours in the array
// below and a reply in the reply buffer, and reads each answer, JSON text,
// from the program's memory. So the page has no second copy of the arithmetic, its rounding,
// its renderer, its bands or its rule for hours.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "answers/ask_hours.h"
#include "console/line_buffer.h"
#include "main/device_catalogue.h"
#include "page_json.h"
#include "report/figures.h"
#include "text/white_space.h"

namespace {

using quorvane::DeviceHours;
using quorvane::Figures;
using quorvane::LineBuffer;
using quorvane::TextSink;
using quorvane::page::write_figures;

// The page hands a reply over in pieces of at most this many bytes.
constexpr std::size_t kReplyPiece = 1024;

DeviceHours own_hours{};
std::array<char, kReplyPiece> reply_piece{};
LineBuffer reply;
// The last answer, ended by a NUL, where the page reads it.
LineBuffer answer;

// Hours a result can hold: 0 for a device not used, or what the hours
// question accepts.
bool could_be_answered(const DeviceHours& hours) {
  return std::all_of(hours.begin(), hours.end(), [](std::int32_t device_hours) {
    return device_hours == 0 || quorvane::is_accepted_hours(device_hours);
  });
}

Figures figures_for(const DeviceHours& hours) {
  return quorvane::figures_of(quorvane::hourly_of(quorvane::kDeviceCatalogue, hours));
}

// Starts the next answer; `finished` ends it and gives it to the page.
TextSink fresh_answer() {
  static auto add = [](std::string_view piece) { answer.append(piece); };
  answer.clear();
  return add;
}

const char* finished() {
  answer.append(std::string_view("\0", 1));
  return answer.view().data();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::int32_t* quorvane_own_hours() { return own_hours.data(); }

// Where the page puts the next piece of a reply, and how it adds it (the
// first piece of a reply with `fresh`).
EMSCRIPTEN_KEEPALIVE char* quorvane_reply_piece() { return reply_piece.data(); }

EMSCRIPTEN_KEEPALIVE void quorvane_add_to_reply(std::size_t count, bool fresh) {
  if (fresh) {
    reply.clear();
  }
  reply.append({reply_piece.data(), std::min(count, reply_piece.size())});
}

// The hours that the reply (UTF-8) gives, trimmed as the program trims
// every reply, or 0 where the hours question would ask again.
EMSCRIPTEN_KEEPALIVE std::int32_t quorvane_hours_reply() {
  return quorvane::accepted_hours_reply(quorvane::trim_white_space(reply.view())).value_or(0);
}

// The figures of the own hours, or null where no dialogue could give them.
EMSCRIPTEN_KEEPALIVE const char* quorvane_figures() {
  const TextSink out = fresh_answer();
  if (could_be_answered(own_hours)) {
    write_figures(out, figures_for(own_hours));
  } else {
    out("null");
  }
  return finished();
}

}  // extern "C"
