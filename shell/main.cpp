// The game program. Its exit status is 0 after a normal end and 1 when start-up
// failed, as a shell expects.
#include "shell/shell.h"

int main(void)
{
    return win_main() == 1 ? 0 : 1;
}
