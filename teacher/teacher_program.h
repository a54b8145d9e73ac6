#pragma once

namespace minaton {

// The teacher's program from main(). Without a window: `--export-csv FILE` and `--export-xapi
// FILE` write every record it can see to FILE as CSV or as learning logs, `--import-class FILE`
// and `--import-errands FILE` take a class list or errand cards in, all or nothing; with a PIN
// set, each asks for it first (at the terminal, or from `--pin-file FILE`). An unknown option is
// a usage error (exit 2). Otherwise it asks for the PIN and opens.
int RunTeacher(int argc, char** argv);

}  // namespace minaton
