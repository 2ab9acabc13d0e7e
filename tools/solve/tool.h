// The program's name, as every message of it begins.
#ifndef UNMUDDLE_TOOLS_SOLVE_TOOL_H
#define UNMUDDLE_TOOLS_SOLVE_TOOL_H

#define TOOL "unmuddle-solve"

#endif
