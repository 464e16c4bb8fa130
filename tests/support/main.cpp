#include "engine/scene/application.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Components and callbacks that reach into a test's locals must be gone by now, or the test shuts down itself.
    Engine::Application::Shutdown();
    return result;
}
