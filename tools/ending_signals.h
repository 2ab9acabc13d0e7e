// The signals that end a command-line tool on a person's word (Ctrl+C, a
// closed terminal, kill): the ones a tool catches to leave its files or
// the terminal as they were before it ends by the same signal.
#ifndef UNMUDDLE_TOOLS_ENDING_SIGNALS_H
#define UNMUDDLE_TOOLS_ENDING_SIGNALS_H

#include <signal.h>

inline const int ENDING_SIGNALS[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGQUIT
    SIGQUIT,
#endif
};

#endif
