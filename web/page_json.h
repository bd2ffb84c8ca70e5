// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// What the page's two C++ files share: the bands by the names the page
// gives them, and JSON text, which is how both hand the program's texts to
// the page. JSON is written piece by piece to a sink, so that the page's
// program needs no string of the C++ library for it.

#include <algorithm>
#include <array>
#include <string_view>

#include "report/figures.h"
#include "text/render_float.h"
#include "text/text_sink.h"

namespace quorvane::page {

struct NamedBand {
  FootprintBand band;
  std::string_view name;
  float from;  // the lowest hourly figure of the band
};
// In the order of the scale, from the lowest figures up.
inline constexpr std::array<NamedBand, 3> kBands = {
    {{FootprintBand::Below, "below", 0.0F},
     {FootprintBand::Around, "around", kAroundAverageMin},
     {FootprintBand::Above, "above", kAboveAverageMin}}};
static_assert(std::all_of(kBands.begin(), kBands.end(),
                          [](const NamedBand& named) {
                            return classify_footprint(named.from) == named.band;
                          }),
              "each band starts where the program's classification puts it");

constexpr std::string_view name_of(FootprintBand band) {
  for (const NamedBand& named : kBands) {
    if (named.band == band) return named.name;
  }
  return {};
}

// A JSON string: quotes and backslashes escaped, and line breaks (the
// program's texts hold no other control character).
inline void write_quoted(TextSink out, std::string_view text) {
  out("\"");
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || c == '"' || c == '\\') {
      out(text.substr(from, at - from));
      out(c == '\n' ? "\\n" : c == '"' ? "\\\"" : "\\\\");
      from = at + 1;
    }
  }
  out(text.substr(from));
  out("\"");
}

// A figure as the program prints it, as a JSON string.
inline void write_figure(TextSink out, float value) {
  write_quoted(out, render_float(value).view());
}

// {"hourly": ..., "daily": ..., "yearly": ..., "band": ...}, each as the
// report prints it.
inline void write_figures(TextSink out, const Figures& figures) {
  out("{\"hourly\": ");
  write_figure(out, figures.hourly);
  out(", \"daily\": ");
  write_figure(out, figures.daily);
  out(", \"yearly\": ");
  write_figure(out, figures.yearly);
  out(", \"band\": ");
  write_quoted(out, name_of(figures.band));
  out("}");
}

}  // namespace quorvane::page
