// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

namespace quorvane {

class TextSink;

// Anything that takes a piece of text, other than a sink itself (a sink is
// copied, not wrapped).
template <typename Writer>
concept PieceWriter =
    std::invocable<Writer&, std::string_view> && !std::same_as<std::remove_cv_t<Writer>, TextSink>;

// Where a text made of many pieces goes, one piece at a time: straight to
// standard error for the failure report, which must not need the heap (the
// tests gather the pieces into a string instead). It refers to the writer
// and neither copies nor owns it.
class TextSink {
 public:
  // Implicit, so that a writer can be passed wherever a sink is asked for.
  template <PieceWriter Writer>
  TextSink(Writer& writer)
      : writer_(&writer), write_([](void* target, std::string_view piece) {
          (*static_cast<Writer*>(target))(piece);
        }) {}

  // An empty piece is not passed on: it would be a write of nothing.
  void operator()(std::string_view piece) const {
    if (!piece.empty()) {
      write_(writer_, piece);
    }
  }

 private:
  void* writer_;
  void (*write_)(void*, std::string_view);
};

}  // namespace quorvane
