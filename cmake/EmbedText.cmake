# cmake -DOUT=file.cpp -DHEADER=path.h -DNAMESPACE=ns -DFUNCTION=fn "-DFILES=a;b" -P EmbedText.cmake
# Writes a C++ source whose function returns every input file's name and
# text, so the game carries its data files inside the executable.
set(body "")
foreach(f IN LISTS FILES)
  get_filename_component(n "${f}" NAME)
  file(READ "${f}" text)
  string(APPEND body "        {\"${n}\", R\"zarbo_embedded(${text})zarbo_embedded\"},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Made by the build from the data files; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nconst std::vector<EmbeddedFile>& ${FUNCTION}() {\n    static const std::vector<EmbeddedFile> files = {\n${body}    };\n    return files;\n}\n\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
