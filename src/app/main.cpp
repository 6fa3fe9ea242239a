/*
 * Hands the compiled-in settings to runApplication and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char **argv)
{
    return runApplication(argc, argv, compiledHttpClientConfig(), compiledDesktopUpdaterConfig());
}
