# The build step that packs <content_dir>/Assets/Res into <package_dir> with the `contentbuilder`
# target. Callers set content_dir and package_dir before including this file; extra_content_dirs
# (more folders packed into the same package), generated_content_dirs (folders the generator
# wrote, packed only with its completion mark) and extra_package_depends are optional.
#
# The step depends on the list of content files as well as on the files: a file renamed or
# removed changes no file's time, so the sorted list is kept in a stamp file that is rewritten
# (and so becomes newer than the package) only when the list changes. The glob is checked at
# every build, which re-runs configure, and so this, when files come or go.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${content_dir}/Assets/Res/*)
list(SORT content_files)
set(content_list_stamp ${CMAKE_CURRENT_BINARY_DIR}/content_files.txt)
string(REPLACE ";" "\n" content_list_text "${content_files}")
set(extra_content_args "")
foreach(dir IN LISTS extra_content_dirs)
  list(APPEND extra_content_args --content ${dir})
endforeach()
foreach(dir IN LISTS generated_content_dirs)
  list(APPEND extra_content_args --generated ${dir})
endforeach()
set(content_list_old "")
if(EXISTS ${content_list_stamp})
  file(READ ${content_list_stamp} content_list_old)
endif()
if(NOT content_list_old STREQUAL "${content_list_text}\n")
  file(WRITE ${content_list_stamp} "${content_list_text}\n")
endif()

add_custom_command(
  OUTPUT ${package_dir}/DefaultPackage.version
  COMMAND contentbuilder --content ${content_dir} ${extra_content_args} --out ${package_dir}
  DEPENDS contentbuilder ${content_files} ${content_list_stamp} ${extra_package_depends}
  COMMENT "Packing ${content_dir}/Assets/Res into DefaultPackage"
  VERBATIM)
add_custom_target(content_package ALL DEPENDS ${package_dir}/DefaultPackage.version)
