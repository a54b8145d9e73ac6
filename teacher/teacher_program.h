#pragma once

namespace minaton {

// The teacher's program from main(): with `--export-csv FILE` it writes every record it can
// see to FILE and ends without a window; otherwise it asks for the PIN and opens.
int RunTeacher(int argc, char** argv);

}  // namespace minaton
