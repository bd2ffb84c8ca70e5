# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Runs one whole multi-assessment session under memcheck: no errors, and
# every heap block freed.
execute_process(
  COMMAND ${VALGRIND} --error-exitcode=99 --leak-check=full --show-leak-kinds=all
          --errors-for-leak-kinds=all ${BINARY}
  INPUT_FILE ${INPUT}
  OUTPUT_QUIET
  ERROR_VARIABLE report
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT report MATCHES "All heap blocks were freed")
  message(FATAL_ERROR "memcheck (status ${status}):\n${report}")
endif()
