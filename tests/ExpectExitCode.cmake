# Runs EXE with ARGS and fails unless it exits with EXPECT and says something on stderr (that
# matches the regular expression MATCH, when given).
execute_process(COMMAND ${EXE} ${ARGS} RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL EXPECT)
    message(FATAL_ERROR "expected exit code ${EXPECT}, got ${code}\n${err}")
endif()
if(err STREQUAL "")
    message(FATAL_ERROR "expected a message on stderr")
endif()
if(DEFINED MATCH AND NOT err MATCHES "${MATCH}")
    message(FATAL_ERROR "stderr does not match '${MATCH}':\n${err}")
endif()
