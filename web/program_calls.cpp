// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What the page asks of the program's own code directly, with no dialogue:
// the figures and band that hours give, as the report prints them (to check
// a result before it is kept, and for the what-if), how a change of hours
// moves them, and the hours that a reply to the hours question gives. The
// page (web/program.js) puts the hours in the arrays below and a reply in
// the reply buffer, and reads each answer, JSON text, from the program's
// memory. So the page has no second copy of the arithmetic, its rounding,
// its renderer, its bands or its rule for hours.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "answers/ask_hours.h"
#include "console/line_buffer.h"
#include "main/device_catalogue.h"
#include "page_json.h"
#include "report/figures.h"
#include "text/render_int.h"
#include "text/white_space.h"

namespace {

using quorvane::DeviceHours;
using quorvane::Figures;
using quorvane::LineBuffer;
using quorvane::TextSink;
using quorvane::page::write_figure;
using quorvane::page::write_figures;

// The page hands a reply over in pieces of at most this many bytes.
constexpr std::size_t kReplyPiece = 1024;

DeviceHours own_hours{};
DeviceHours changed_hours{};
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

// "hourly": ..., "daily": ..., "yearly": ...: each figure of `to` less the
// same figure of `from`, one binary32 difference each.
void write_differences(TextSink out, const Figures& to, const Figures& from) {
  out("\"hourly\": ");
  write_figure(out, to.hourly - from.hourly);
  out(", \"daily\": ");
  write_figure(out, to.daily - from.daily);
  out(", \"yearly\": ");
  write_figure(out, to.yearly - from.yearly);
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

EMSCRIPTEN_KEEPALIVE std::int32_t* quorvane_changed_hours() { return changed_hours.data(); }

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

// The changed hours against the own ones: {"figures", "difference" (each
// figure changed less own), "percent" (of the own hourly figure, whole, or
// null from nothing), "savings" (for each device used, what one hour less
// a day of it saves, its share of an hour: {"device" (its position),
// "hourly", "daily", "yearly"}, the largest first, equal ones in catalogue
// order)}, or null where no dialogue could give either.
EMSCRIPTEN_KEEPALIVE const char* quorvane_what_if() {
  const TextSink out = fresh_answer();
  if (!could_be_answered(own_hours) || !could_be_answered(changed_hours)) {
    out("null");
    return finished();
  }
  const Figures own = figures_for(own_hours);
  const Figures changed = figures_for(changed_hours);
  out("{\"figures\": ");
  write_figures(out, changed);
  out(", \"difference\": {");
  write_differences(out, changed, own);
  out("}, \"percent\": ");
  if (own.hourly > 0.0F) {
    const float percent = 100.0F * (changed.hourly - own.hourly) / own.hourly;
    out(quorvane::render_int(static_cast<std::int32_t>(std::lround(percent))).view());
  } else {
    out("null");
  }

  // What one hour less a day of a device used saves: its share of an hour
  // of use, with the daily and yearly figures of that share.
  struct Saving {
    std::size_t device;
    Figures share;
  };
  std::array<Saving, std::tuple_size_v<DeviceHours>> savings{};
  std::size_t used = 0;
  for (std::size_t device = 0; device < changed_hours.size(); ++device) {
    if (changed_hours[device] == 0) continue;
    const Saving saving{device, quorvane::figures_of(quorvane::add_share(
                                    0.0F, 1, quorvane::kDeviceCatalogue[device].factor))};
    // Kept in order as they come: the largest first, equal ones in catalogue order.
    std::size_t at = used++;
    for (; at > 0 && savings[at - 1].share.hourly < saving.share.hourly; --at) {
      savings[at] = savings[at - 1];
    }
    savings[at] = saving;
  }
  out(", \"savings\": [");
  for (std::size_t index = 0; index < used; ++index) {
    out(index == 0 ? "{\"device\": " : ", {\"device\": ");
    out(quorvane::render_int(static_cast<std::int32_t>(savings[index].device)).view());
    out(", ");
    write_differences(out, savings[index].share, Figures{});
    out("}");
  }
  out("]}");
  return finished();
}

}  // extern "C"
