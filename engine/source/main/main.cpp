// Program entry of the vorant executable: runs the game object with the command line and returns its exit status.
#include "platform/gameInterface.h"

int main(int argc, char** argv)
{
  return gGame ? gGame->run(argc, const_cast<const char**>(argv)) : 1;
}
