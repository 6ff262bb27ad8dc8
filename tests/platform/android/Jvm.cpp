/*
 * Creates the JVM on the first call and has the host class load the game's library; later calls
 * find g_vm set and only look up the environment.
 */
#include "tests/platform/android/Jvm.h"

#include <string>

namespace tv::test {

namespace {
JavaVM *g_vm = nullptr;
} // namespace

JavaVM *jvm() {
  return g_vm;
}

JNIEnv *startJvm() {
  JNIEnv *env = nullptr;
  if (g_vm) {
    // GetEnv yields an environment only on a thread attached to the JVM, and null on others.
    g_vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_6);
    return env;
  }
  std::string classPath = "-Djava.class.path=" TAVRIN_JAVA_CLASSES;
  // Keeps the JVM from taking over signals such as SIGINT and SIGTERM.
  std::string reduceSignals = "-Xrs";
  JavaVMOption options[] = {{classPath.data(), nullptr}, {reduceSignals.data(), nullptr}};
  JavaVMInitArgs args{JNI_VERSION_1_6, 2, options, JNI_FALSE};
  if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void **>(&env), &args) != JNI_OK)
    return nullptr;
  jclass host = env->FindClass(TAVRIN_HOST_CLASS);
  jmethodID load = host ? env->GetStaticMethodID(host, "load", "(Ljava/lang/String;)V") : nullptr;
  if (!load)
    return nullptr;
  env->CallStaticVoidMethod(host, load, env->NewStringUTF(TAVRIN_ANDROID_LIBRARY));
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    return nullptr;
  }
  return env;
}

} // namespace tv::test
