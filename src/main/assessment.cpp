// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "main/assessment.h"

#include <cstdint>

#include "answers/ask_hours.h"
#include "answers/match_yes_no.h"
#include "answers/read_answer_line.h"
#include "answers/reply_failures.h"
#include "console/print_message.h"
#include "main/device_catalogue.h"
#include "report/figures.h"
#include "report/report.h"

namespace quorvane {
namespace {

constexpr std::string_view kWelcome =
    "Welcome to Quorvane. Your personalized carbon footprint detector.\n\n";
constexpr std::string_view kIntroduction =
    "Input your device usage data and I will not only calculate the carbon footprints,\n"
    "but also recommend how you can reduce your carbon emissions to save our planet and make "
    "our world a better place.\n\n";
constexpr std::string_view kNameQuestion = "Please tell me your name:\n";

// Asks whether the device is used, again and again until the reply is a
// yes or a no, and returns the hours a day it is used (0 when it is not).
std::int32_t ask_device_hours(std::string_view device_name) {
  LineBuffer reply_buffer;
  for (;;) {
    print_message("\nDo you use a ", device_name, "? (Y/N)\n");
    reply_buffer.clear();
    const auto reply = read_required_answer_line(reply_buffer, kReadFailures.device);
    switch (match_yes_no(reply)) {
      case AnswerKind::Yes: return ask_hours(device_name, kReadFailures.hours);
      case AnswerKind::No: return 0;
      case AnswerKind::Invalid: print_message(kInvalidInputMessage); break;
    }
  }
}

}  // namespace

void run_assessment() {
  print_message(kWelcome);
  print_message(kIntroduction);
  print_message(kNameQuestion);
  LineBuffer name_buffer;
  const std::string_view name = read_required_answer_line(name_buffer, kReadFailures.name);

  DeviceHours hours{};
  for (std::size_t position = 0; position < kDeviceCatalogue.size(); ++position) {
    hours[position] = ask_device_hours(kDeviceCatalogue[position].device_name);
  }

  print_report(name, hourly_of(kDeviceCatalogue, hours), hours[kSmartphonePosition]);
}

}  // namespace quorvane
