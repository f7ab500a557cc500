# A program must not need what a library loaded at run time brings (Qt, Qt WebEngine,
# libpq), and must define every function of ours that the library takes from the program
# that loads it: a missing one would only show when a user first opens a window or chooses
# a shared journal. The library itself must need what it is there for, and must define
# nothing of ours that the program defines: a second copy of a variable would be a second
# state (a hook installed in one copy and called in the other).
# cmake -DPROGRAM=<program> [-DLOADED=<library loaded before>] -DLIBRARY=<library.so>
#       -DUNNEEDED=<Qt6|WebEngine|libpq> -P LibraryLinks.cmake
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
# What the library can take: the program's symbols and those of a library loaded before it
# with its symbols made global.
execute_process(COMMAND nm -D --defined-only ${PROGRAM} ${LOADED} OUTPUT_VARIABLE defined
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
# Functions and variables proper (T, D, B, R); inline functions and templates (W, V, u) may
# be in both and are bound to one copy.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE own
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[0-9a-f]+ [TDBR] [^ \n]*7pelmora[^ \n]*" own "${own}")
foreach(entry IN LISTS own)
  string(REGEX REPLACE "^[0-9a-f]+ [TDBR] " "" symbol "${entry}")
  if(defined MATCHES " [TDBR] ${symbol}\n")
    message(SEND_ERROR "${LIBRARY} defines ${symbol} again, which ${PROGRAM} defines")
  endif()
endforeach()
