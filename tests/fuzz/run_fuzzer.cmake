# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Runs one libFuzzer target over a corpus folder.
#   FUZZER  the target            SEEDS    the checked-in corpus
#   WORK    the corpus it grows   LIMIT    -max_total_time=S or -runs=N
#   MAX_LEN the longest input
#   KEEP    ON: WORK is kept from earlier runs and grows, and is minimised
#           at the end (-merge=1); OFF: WORK starts as a copy of SEEDS and
#           is thrown away, so the checked-in corpus stays as it is.
set(options -timeout=10 -rss_limit_mb=2048 -max_len=${MAX_LEN} -print_final_stats=1)
if(KEEP)
  file(MAKE_DIRECTORY ${WORK})
  set(folders ${WORK} ${SEEDS})
else()
  file(REMOVE_RECURSE ${WORK})
  file(COPY ${SEEDS}/ DESTINATION ${WORK})
  set(folders ${WORK})
endif()
execute_process(COMMAND ${FUZZER} ${LIMIT} ${options} ${folders} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (status ${result})")
endif()
if(KEEP)
  # The smallest set of inputs that reaches everything the corpus reached.
  set(merged ${WORK}.merged)
  file(REMOVE_RECURSE ${merged})
  file(MAKE_DIRECTORY ${merged})
  execute_process(COMMAND ${FUZZER} -merge=1 ${options} ${merged} ${WORK} ${SEEDS}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "minimising the corpus failed (status ${result})")
  endif()
  file(REMOVE_RECURSE ${WORK})
  file(RENAME ${merged} ${WORK})
  file(GLOB kept ${WORK}/*)
  list(LENGTH kept count)
  message(STATUS "corpus ${WORK}: ${count} inputs after minimising")
endif()
