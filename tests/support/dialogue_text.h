// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The program's texts, written out as a user sees them, for building the
// exact output a scripted session must produce.

#include <array>
#include <string>
#include <string_view>

namespace quorvane::testing {

// The start of every assessment: the welcome, the introduction (each a
// message of its own) and the name question.
inline constexpr std::string_view kWelcome =
    "Welcome to Quorvane. Your personalized carbon footprint detector.\n\n";
inline constexpr std::string_view kIntroduction =
    "Input your device usage data and I will not only calculate the carbon footprints,\n"
    "but also recommend how you can reduce your carbon emissions to save our planet and make our "
    "world a better place.\n\n";
inline constexpr std::string_view kNameQuestion = "Please tell me your name:\n";
// A std::string built at start-up, because two string_views cannot be joined with +. Being inline,
// it is one object shared by the files that include this header.
inline const std::string kGreeting =
    std::string(kWelcome) + std::string(kIntroduction) + std::string(kNameQuestion);
inline constexpr std::string_view kInvalid = "You have not entered a valid input.\n";
inline constexpr std::string_view kNotNumeric = "Please enter a numeric input.\n";
// The leading line break leaves an empty line when the text before it has already ended its own
// line.
inline constexpr std::string_view kRepeat =
    "\nDo you want to calculate your carbon footprint again? (Y/N)\n";
inline constexpr std::string_view kFarewell =
    "Thank you so much for using Quorvane. Your personalized carbon footprint detector.\n";
// Position ties a device to its hours: in answers_for and questions_for, hours[1] belongs to the
// smartphone. questions_for loops to this array's size while indexing a four-element hours array,
// so the two lengths must stay equal.
inline constexpr std::array<std::string_view, 4> kDevices = {"Laptop", "Smartphone",
                                                             "Earphone, Airpod or Headset", "Wifi"};

// The questions' first words, which a test can tell a question by.
inline constexpr std::string_view kDeviceQuestionStart = "Do you use a ";
// hours_prompt puts a line break in front of these words, so a test has to search for them inside
// the output, not at the start of a prompt.
inline constexpr std::string_view kHoursPromptStart = "How many hours do you use your ";

// device_question("Wifi") gives "\nDo you use a Wifi? (Y/N)\n". The article stays "a" whatever the
// device, as in "a Earphone, Airpod or Headset".
inline std::string device_question(std::string_view device) {
  return "\n" + std::string(kDeviceQuestionStart) + std::string(device) + "? (Y/N)\n";
}

inline std::string hours_prompt(std::string_view device) {
  return "\n" + std::string(kHoursPromptStart) + std::string(device) + " in a day?\n";
}

// The input that answers the four devices with these hours (0: not used),
// and the dialogue output those answers produce.
inline std::string answers_for(const std::array<int, 4>& hours) {
  std::string input;
  for (const int h : hours) {
    // The conditional is evaluated before +=, so one whole answer is appended per device. Hours
    // {8, 0, 0, 2} become "y\n8\nn\nn\ny\n2\n": an unused device takes one line of input and a
    // used one takes two.
    input += h == 0 ? "n\n" : "y\n" + std::to_string(h) + "\n";
  }
  return input;
}

// The counterpart of answers_for: given the same hours, it builds the output those answers lead
// to. The typed answers are not part of it. For {0, 5, 0, 0} it holds the laptop question, the
// smartphone question with its hours prompt, then the two remaining questions.
inline std::string questions_for(const std::array<int, 4>& hours) {
  std::string output;
  for (std::size_t i = 0; i < kDevices.size(); ++i) {
    output += device_question(kDevices[i]);
    // This must agree with the h == 0 test in answers_for. If the two differed, the scripted input
    // would answer a prompt that the expected output lacks, or the reverse.
    if (hours[i] != 0) {
      output += hours_prompt(kDevices[i]);
    }
  }
  return output;
}

// The report's three figure lines, each a label, the figure as printed and
// the unit.
inline constexpr std::string_view kHourlyLabel = ", your hourly carbon emissions is ";
// Unlike the hourly label, this one and the yearly one start a sentence of their own, because the
// name appears on the hourly line alone.
inline constexpr std::string_view kDailyLabel = "Your daily carbon emissions is ";
inline constexpr std::string_view kYearlyLabel = "Your yearly carbon emissions is ";
inline constexpr std::string_view kFigureEnd = " gCO2e.\n";

// The figure arrives as text, so the caller states the exact digits expected and no number
// formatting here can hide a difference in the program's own.
inline std::string hourly_line(std::string_view name, std::string_view hourly) {
  return std::string(name) + std::string(kHourlyLabel) + std::string(hourly) +
         std::string(kFigureEnd);
}

// The three figures share one type, so swapping them still compiles; they go hourly, daily,
// yearly. The block starts with a line break and ends with an empty line, so an advice text can be
// appended directly.
inline std::string figures(std::string_view name, std::string_view hourly, std::string_view daily,
                           std::string_view yearly) {
  return "\n" + hourly_line(name, hourly) + std::string(kDailyLabel) + std::string(daily) +
         std::string(kFigureEnd) + std::string(kYearlyLabel) + std::string(yearly) +
         std::string(kFigureEnd) + "\n";
}

// The hours are the smartphone's, passed as text and inserted unchanged. The text ends with two
// empty lines, which belong to the exact comparison.
inline std::string above_advice(std::string_view name, std::string_view hours) {
  // Neighbouring literals are joined with nothing between them, so where a sentence continues on
  // the next source line, the space has to stand inside one of the pieces.
  return "Dear " + std::string(name) +
         ", your carbon footprints is above the global average.\n\nYou use your smartphone for " +
         std::string(hours) +
         " hours.\n\nConsider doing the following to reduce your carbon footprints:\n\n"
         "1. Use apps like minimalist phone to reduce distractions and phone usage time.\n\n"
         "2. Try limiting screen time by setting daily limits or enabling 'Do Not Disturb' "
         "mode.\n\n"
         "3. Reduce screen brightness to save energy.\n\n"
         "4. Use Wi-Fi instead of mobile data when possible, as Wi-Fi is more energy-efficient.\n\n"
         "5. Use energy-efficient charging techniques like charging during off-peak hours or using "
         "a smart charger.\n\n"
         "6. Support or invest in renewable energy companies like Tesla to get carbon credits.\n\n"
         "7. Engage in climate change initiatives like community cleaning to reduce screen time by "
         "engaging in outdoor activities.\n\n\n";
}

// Laid out differently from above_advice: the numbered items follow each other without empty
// lines, and the text ends with a single line break.
inline std::string around_advice(std::string_view name, std::string_view hours) {
  // The three escapes are the UTF-8 bytes of a curly apostrophe. A hex escape takes in every hex
  // digit that follows, so it ends here because "s" is not one; a letter from a to f would need a
  // split literal. The apostrophe in "you're" further down is plain ASCII.
  return "Dear " + std::string(name) +
         ",\n\nYour carbon footprint is around the global average. While this is a good start, "
         "there\xE2\x80\x99s always room for improvement to make a positive environmental "
         "impact.\n\nYou use your smartphone for " +
         std::string(hours) +
         " hours. Consider taking these small but effective steps to further reduce your carbon "
         "footprint:\n\n"
         "1. Use apps like minimalist phone to enhance productivity and reduce unnecessary screen "
         "time.\n"
         "2. Set daily screen time limits to ensure you're using your phone efficiently.\n"
         "3. Reduce your screen brightness to save energy while extending battery life.\n"
         "4. Whenever possible, use Wi-Fi instead of mobile data since Wi-Fi consumes less "
         "energy.\n"
         "5. Adopt energy-efficient charging habits, like unplugging your charger when the battery "
         "is full or using smart chargers.\n"
         "6. Explore supporting renewable energy companies or projects, which can offset your "
         "footprint.\n"
         "7. Balance screen time with outdoor activities, such as volunteering for climate "
         "initiatives or participating in community events.\n\n"
         "Even small changes can make a big difference over time!\n";
}

// Takes no hours, because this advice does not mention them.
inline std::string below_advice(std::string_view name) {
  // The last line consists of spaces before its line break. They count in the comparison, so
  // tidying them away would make a matching report fail.
  return "Great! Dear " + std::string(name) +
         ", Your carbon footprints are below the global average.\n\n"
         "Here are some additional ways to reduce your carbon footprint:\n\n"
         "1. Consider switching to an energy-efficient laptop or device.\n\n"
         "2. Turn off devices when not in use to save energy.\n\n"
         "3. Use energy-saving settings like 'sleep' mode or 'battery saver' mode on your "
         "devices.\n\n"
         "4. Encourage others to reduce their screen time and switch to greener energy "
         "sources.\n\n"
         "            \n";
}

}  // namespace quorvane::testing
