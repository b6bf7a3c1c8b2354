/* A stand-in for the desktop application in the launcher tests: it runs, doing nothing,
   until a signal ends it. */
#include <unistd.h>

int main(void) {
    for (;;) {
        pause();
    }
}
