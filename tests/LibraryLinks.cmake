# A program must not need what a library loaded at run time brings (Qt WebEngine, libpq),
# and must define every function of ours that the library takes from the program that
# loads it: a missing one would only show when a user first opens a browser window or
# chooses a shared journal. The library itself must need what it is there for.
# cmake -DPROGRAM=<program> -DLIBRARY=<library.so> -DUNNEEDED=<WebEngine|libpq>
#       -P LibraryLinks.cmake
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE needed COMMAND_ERROR_IS_FATAL ANY)
if(needed MATCHES "NEEDED[^\n]*${UNNEEDED}")
  message(FATAL_ERROR "${PROGRAM} links ${UNNEEDED}")
endif()
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE needed COMMAND_ERROR_IS_FATAL ANY)
if(NOT needed MATCHES "NEEDED[^\n]*${UNNEEDED}")
  message(FATAL_ERROR "${LIBRARY} does not link ${UNNEEDED}")
endif()
execute_process(COMMAND nm -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE wanted
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND nm -D --defined-only ${PROGRAM} OUTPUT_VARIABLE defined
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^ \n]*7pelmora[^ \n]*" wanted "${wanted}")
if(NOT wanted)
  message(FATAL_ERROR "${LIBRARY} takes nothing from the program: is it the right library?")
endif()
foreach(symbol IN LISTS wanted)
  string(FIND "${defined}" " ${symbol}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${PROGRAM} does not export ${symbol}, which ${LIBRARY} needs")
  endif()
endforeach()
