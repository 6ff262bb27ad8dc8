#pragma once

#include <jni.h>

namespace tv::test {

// The program's one JVM (a process can hold only one), with the reference host and the test's
// classes on its class path; its host class has loaded the game's library, as the app does.
// Null when it cannot be started.
JNIEnv *startJvm();
JavaVM *jvm();

} // namespace tv::test
