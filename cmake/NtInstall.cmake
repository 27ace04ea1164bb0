# The installed layout: programs in bin/, the transfer program in libexec/ninetone/,
# the data in share/ninetone/. The program finds the last two relative to its own
# folder, so that any prefix works.
include(GNUInstallDirs)
set(NT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ninetone)
set(NT_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/ninetone)
file(RELATIVE_PATH NT_REL_DATADIR ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/ninetone)
file(RELATIVE_PATH NT_REL_LIBEXECDIR ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/ninetone)
# Where the transfer program finds the data, to tell an installed copy from one in a
# build folder.
file(RELATIVE_PATH NT_REL_DATADIR_FROM_LIBEXEC ${CMAKE_INSTALL_FULL_LIBEXECDIR}/ninetone
  ${CMAKE_INSTALL_FULL_DATADIR}/ninetone)
