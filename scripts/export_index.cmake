# Writes the index of exports, one "name file:line" per export, from the
# export files preprocessed with NF_EXPORT_LISTING (see runtime/boundary.h).
# The line is that of the row: a family of exports made from one row (the
# list operations, the generic class members) is found through it.
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<index> -DINPUTS=<a;b;...> -P export_index.cmake
set(rows "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" text)
  string(REGEX MATCHALL "nf_export_index_row \"[^\"]*\" [0-9]+[^(]*" markers "${text}")
  foreach(marker IN LISTS markers)
    string(REGEX MATCH "^nf_export_index_row \"([^\"]*)\" ([0-9]+)" _ "${marker}")
    set(file "${CMAKE_MATCH_1}")
    set(line "${CMAKE_MATCH_2}")
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*$" _ "${marker}")
    set(name "${CMAKE_MATCH_1}")
    file(RELATIVE_PATH file "${SOURCE_DIR}" "${file}")
    list(APPEND rows "${name} ${file}:${line}")
  endforeach()
endforeach()
list(SORT rows)
list(JOIN rows "\n" text)
file(WRITE "${OUTPUT}.tmp" "${text}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
