# The server program must not need Qt WebEngine, and must define every function of ours
# that the browser library takes from the program that loads it: a missing one would only
# show when a user first opens a browser window.
# cmake -DPROGRAM=<Qvo-3a.exe> -DLIBRARY=<pelmora-browser.so> -P BrowserLibraryLinks.cmake
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE needed COMMAND_ERROR_IS_FATAL ANY)
if(needed MATCHES "WebEngine")
  message(FATAL_ERROR "${PROGRAM} links Qt WebEngine")
endif()
execute_process(COMMAND nm -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE wanted
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND nm -D --defined-only ${PROGRAM} OUTPUT_VARIABLE defined
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^ \n]*7pelmora[^ \n]*" wanted "${wanted}")
if(NOT wanted)
  message(FATAL_ERROR "${LIBRARY} takes nothing from the program: is it the browser library?")
endif()
foreach(symbol IN LISTS wanted)
  string(FIND "${defined}" " ${symbol}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${PROGRAM} does not export ${symbol}, which ${LIBRARY} needs")
  endif()
endforeach()
