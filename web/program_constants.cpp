// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Writes, as JSON on standard output, the program's own constants that the
// page shows in its account of how the figures are worked out and uses for
// its scale: the device catalogue with its factors, the hours of a day and
// of a year, the bands' lower edges, a worked example, and how each band's
// advice ends (the scale tells a report's band by it), all computed and
// rendered with the program's own code. The page's build runs it, so a
// change in the catalogue, the figures or the advice changes the page. The
// failure report's texts, sites and messages are there for the page's
// tests, which hold the page's reports to them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "answers/ask_hours.h"
#include "answers/reply_failures.h"
#include "console/print_failure.h"
#include "console/process_end.h"
#include "main/device_catalogue.h"
#include "page_json.h"
#include "platform/web_streams.h"
#include "report/advice.h"
#include "report/figures.h"
#include "report/report_text.h"

namespace {

using quorvane::DeviceHours;
using quorvane::FootprintBand;
using quorvane::kDeviceCatalogue;
using quorvane::page::kBands;

std::string quoted(std::string_view text) {
  std::string json;
  auto add = [&json](std::string_view piece) { json += piece; };
  quorvane::page::write_quoted(add, text);
  return json;
}

std::string figure(float value) { return quoted(quorvane::render_float(value).view()); }

// The example the page works through: three hours of the first device (the
// laptop) and two of the last (Wi-Fi), which shows single precision at work.
constexpr DeviceHours kExampleHours = {3, 0, 0, 2};

// How an advice ends: from its last line with words in it to its end. That
// line is the advice's own, so the scale finds where the advice is whole,
// and knows which advice it is, without the whole text in the page.
std::string_view ending_of(std::string_view advice_end) {
  const std::size_t last_word = advice_end.find_last_not_of(" \n");
  const std::size_t line_start = advice_end.rfind('\n', last_word);
  return advice_end.substr(line_start == std::string_view::npos ? 0 : line_start + 1);
}

std::string failure(std::string_view message, quorvane::FixedSite site) {
  return "{\"message\": " + quoted(message) + ", \"site\": " + quoted(site.text) + "}";
}

}  // namespace

int main() {
  std::cout << "{\"devices\": [";
  for (std::size_t position = 0; position < kDeviceCatalogue.size(); ++position) {
    const quorvane::DeviceEntry& device = kDeviceCatalogue[position];
    std::cout << (position == 0 ? "" : ", ") << "{\"name\": " << quoted(device.device_name)
              << ", \"factor\": " << figure(device.factor) << "}";
  }
  const quorvane::Figures example =
      quorvane::figures_of(quorvane::hourly_of(kDeviceCatalogue, kExampleHours));
  DeviceHours most{};
  most.fill(quorvane::kMostHours);
  std::cout << "],\n \"hoursPerDay\": " << figure(quorvane::kHoursPerDay)
            << ", \"hoursPerYear\": " << figure(quorvane::kHoursPerYear)
            << ",\n \"largestHourly\": " << figure(quorvane::hourly_of(kDeviceCatalogue, most))
            << ",\n \"hoursQuestion\": [" << quoted(quorvane::kHoursQuestionStart) << ", "
            << quoted(quorvane::kHoursQuestionEnd) << "]"
            << ", \"fewestHours\": " << quorvane::kFewestHours
            << ", \"mostHours\": " << quorvane::kMostHours;
  {
    using namespace quorvane::report_text;
    std::cout << ",\n \"reportLines\": {\"hourly\": [" << quoted(kHourlyBeforeName) << ", "
              << quoted(kHourlyBeforeFigure) << ", " << quoted(kAfterFigure) << "], \"daily\": ["
              << quoted(kDailyBeforeFigure) << ", " << quoted(kAfterFigure) << "], \"yearly\": ["
              << quoted(kYearlyBeforeFigure) << ", " << quoted(kAfterYearlyFigure) << "]}";
  }
  std::cout << ",\n \"streams\": {\"output\": " << quorvane::platform::web::kStandardOutput
            << ", \"error\": " << quorvane::platform::web::kStandardError << "}"
            << ",\n \"bands\": [";
  for (std::size_t index = 0; index < kBands.size(); ++index) {
    std::cout << (index == 0 ? "" : ", ") << "{\"name\": " << quoted(kBands[index].name)
              << ", \"from\": " << figure(kBands[index].from) << ",\n  \"adviceEnding\": "
              << quoted(ending_of(quorvane::advice_for(kBands[index].band).end)) << "}";
  }
  std::cout << "],\n \"example\": {\"hours\": [";
  for (std::size_t position = 0; position < kExampleHours.size(); ++position) {
    std::cout << (position == 0 ? "" : ", ") << kExampleHours[position];
  }
  std::cout << "], \"hourly\": " << figure(example.hourly)
            << ", \"daily\": " << figure(example.daily)
            << ", \"yearly\": " << figure(example.yearly) << "}";
  const quorvane::QuestionReadFailures& reads = quorvane::kReadFailures;
  const auto read = [](const quorvane::ReadFailure& question) {
    return failure(question.failure_message, question.failure_location);
  };
  std::cout << ",\n \"failureReport\": {\"heading\": " << quoted(quorvane::kReportHeading)
            << ", \"hint\": " << quoted(quorvane::kBacktraceHint) << ",\n  \"print\": "
            << failure(quorvane::kPrintFailureMessage, quorvane::kPrintFailureSite)
            << ",\n  \"reads\": {\"name\": " << read(reads.name)
            << ", \"device\": " << read(reads.device) << ",\n   \"hours\": " << read(reads.hours)
            << ", \"repeat\": " << read(reads.repeat) << "}}}\n";
  return 0;
}
