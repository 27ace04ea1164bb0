# Run by `cmake --install` (and cpack): the man pages with the folders of this
# installation put in (any prefix), compressed as Debian keeps them, and installed.
# In: NT_MAN_SOURCE (folder of the pages), NT_MAN_WORK (a folder for the copies),
# NT_MAN_PAGES, NT_DATA_SUBDIR, NT_LIBEXEC_SUBDIR, NT_MAN_SUBDIR; CMAKE_INSTALL_PREFIX
# is the prefix of this install.
# Installs may run at once (a package built while the build is installed elsewhere):
# each writes its copies into a folder of its own.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
string(RANDOM LENGTH 8 run)
set(work ${NT_MAN_WORK}/${destination}-${run})
file(MAKE_DIRECTORY ${work})
set(pages)
foreach(page IN LISTS NT_MAN_PAGES)
  file(READ ${NT_MAN_SOURCE}/${page} text)
  string(REPLACE "@NT_DATA_FOLDER@" "${CMAKE_INSTALL_PREFIX}/${NT_DATA_SUBDIR}" text "${text}")
  string(REPLACE "@NT_LIBEXEC_FOLDER@" "${CMAKE_INSTALL_PREFIX}/${NT_LIBEXEC_SUBDIR}" text "${text}")
  file(WRITE ${work}/${page} "${text}")
  execute_process(COMMAND gzip -9 -n -f ${work}/${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${work}/${page}")
  endif()
  list(APPEND pages ${work}/${page}.gz)
endforeach()
file(INSTALL ${pages} DESTINATION ${CMAKE_INSTALL_PREFIX}/${NT_MAN_SUBDIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE ${work})
