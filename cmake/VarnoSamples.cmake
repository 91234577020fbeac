# The sample settings files beside the built executable, where varno looks first, so that a
# fresh build starts at once. Only a file that is not there is placed: the one beside the
# executable is the user's own from the first start on (the window's place, the TeleMatic
# list, the script), and a rebuild must never put the sample back over it.
#
# Included by a CMakeLists.txt it gives varno_place_samples(); run as a script
# (cmake -DSOURCE=... -DDESTINATION=... -P VarnoSamples.cmake) it places one file.

if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(folder "${DESTINATION}" DIRECTORY)
  get_filename_component(name "${DESTINATION}" NAME)
  # varno finds its files whatever the case of their names (VARNO.INI too), so a file of
  # that name in another case is the user's as well.
  string(TOLOWER "${name}" wanted)
  file(GLOB present RELATIVE "${folder}" "${folder}/*")
  foreach(each IN LISTS present)
    string(TOLOWER "${each}" each)
    if(each STREQUAL wanted)
      return()
    endif()
  endforeach()
  file(COPY_FILE "${SOURCE}" "${DESTINATION}")
  message(STATUS "Placed the sample ${name} beside the executable")
  return()
endif()

set(VARNO_SAMPLES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# After each link of `target`, places each of the given sample files beside it unless a file
# of that name is there already.
function(varno_place_samples target)
  foreach(sample IN LISTS ARGN)
    get_filename_component(name "${sample}" NAME)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${sample} -DDESTINATION=$<TARGET_FILE_DIR:${target}>/${name}
              -P ${VARNO_SAMPLES_SCRIPT}
      VERBATIM)
  endforeach()
endfunction()
