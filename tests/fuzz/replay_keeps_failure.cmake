# Runs the replay driver over a target that fails in another folder and
# checks the input is kept, named after the target, in the working folder.
#   cmake -DPROGRAM=... -DFOLDER=... -P replay_keeps_failure.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/elsewhere ${FOLDER}/inputs)
file(WRITE ${FOLDER}/inputs/one "failing input")
execute_process(COMMAND ${PROGRAM} fails_elsewhere 0 0 ${FOLDER}/inputs
  WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE result ERROR_VARIABLE errors)
set(kept ${FOLDER}/replay-failure-fails_elsewhere.bin)
if(result EQUAL 0)
  message(FATAL_ERROR "the failing target passed")
endif()
if(NOT errors MATCHES "kept as ${kept}")
  message(FATAL_ERROR "the message does not name the kept file: ${errors}")
endif()
if(NOT EXISTS ${kept})
  message(FATAL_ERROR "no input kept in ${FOLDER}")
endif()
file(READ ${kept} content)
if(NOT content STREQUAL "failing input")
  message(FATAL_ERROR "kept '${content}', not the failing input")
endif()
