#pragma once

namespace minaton {

// The teacher's program from main(). Without a window: `--export-csv FILE` and `--export-xapi
// FILE` write every record it can see to FILE as CSV or as learning logs, `--import-class FILE`
// takes a class list in, all or nothing. Otherwise it asks for the PIN and opens.
int RunTeacher(int argc, char** argv);

}  // namespace minaton
