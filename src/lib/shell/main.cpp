// The program entry: start-up does everything.
#include "lib/shell/app.h"

int main(int argc, char** argv) { tv::run(argc, argv); }
