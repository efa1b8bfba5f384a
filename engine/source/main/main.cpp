// Program entry of the vorant executable: runs the game object with the command line and returns its exit status.
#include "platform/platformEntry.h"

int main(int argc, char** argv)
{
  return Platform::runGame(argc, const_cast<const char**>(argv));
}
