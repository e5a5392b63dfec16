// The program: both passes over the command line. Returns the exit status.
#pragma once

// Runs the whole program on an argument vector; 0 or 1. Never calls exit.
int RunMain(int argc, char** argv);
