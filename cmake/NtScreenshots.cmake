cmake_minimum_required(VERSION 3.25)
# Draws the AppStream screenshots with the program itself, offscreen, from a copy of
# the application folder: each start is a first start in a language of its own.
# In: NT_APP_DIR (the built application folder), NT_SCREENSHOT_DIR (the output folder).
set(work ${NT_SCREENSHOT_DIR}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work} ${NT_SCREENSHOT_DIR})
file(COPY ${NT_APP_DIR}/ DESTINATION ${work}/app
  PATTERN "Language.ini" EXCLUDE PATTERN "ComInf.ini" EXCLUDE PATTERN "sound.ini" EXCLUDE)
file(MAKE_DIRECTORY ${work}/runtime ${work}/config)
file(CHMOD ${work}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# name, language, the song, and what is drawn
set(shots
  "main|C.UTF-8|NineVoices.sng|main"
  "editor|C.UTF-8|LittleWaltz.sng|editor"
  "main-ja|ja_JP.UTF-8|NineVoices.sng|main")
foreach(shot IN LISTS shots)
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 name)
  list(GET shot 1 lang)
  list(GET shot 2 song)
  list(GET shot 3 of)
  file(REMOVE ${work}/app/Language.ini)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LANG=${lang} LC_ALL=${lang}
      LANGUAGE= XDG_CONFIG_HOME=${work}/config XDG_RUNTIME_DIR=${work}/runtime TMPDIR=${work}
      ASAN_OPTIONS=detect_leaks=0 NINETONE_SCREENSHOT=${NT_SCREENSHOT_DIR}/${name}.png
      NINETONE_SCREENSHOT_OF=${of}
      ${work}/app/ninetone ${work}/app/Sample/${song}
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
  if(failed OR NOT EXISTS ${NT_SCREENSHOT_DIR}/${name}.png)
    message(FATAL_ERROR "the screenshot ${name} was not drawn (${failed}): ${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
