/*
 * Hands the command line to RunTeacher and returns its exit code.
 */
#include "teacher/teacher_program.h"

int main(int argc, char** argv) { return minaton::RunTeacher(argc, argv); }
