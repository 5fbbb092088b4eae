#pragma once

#include <jni.h>

#include <string>

// The process's JavaVM (cached by JNI_OnLoad) and the per-thread environment.
namespace jni {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment, attaching a thread the VM does not know (it is detached when
// the thread ends). Null when there is no VM or attaching failed; the caller logs.
JNIEnv* currentEnv();

// A global reference to the class, looked up once and kept for the process. Lookups must first
// happen where the application's class loader is reachable (JNI_OnLoad, the host's threads):
// JNI_OnLoad warms every class the library uses. Null (with the exception cleared) when missing.
jclass findClassGlobal(JNIEnv* env, const char* path);
// Static method id, cached per (class, name, signature). Null (exception cleared) when missing.
jmethodID findStaticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);
jmethodID findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);
// Forgets every cached class and method (tests that unload classes; never needed on a device).
void clearCaches(JNIEnv* env);

// Java strings from UTF-8 through UTF-16, so characters outside the Basic Multilingual Plane
// survive (NewStringUTF takes modified UTF-8). Invalid bytes become U+FFFD. Null on failure.
jstring newString(JNIEnv* env, const std::string& utf8);
// UTF-8 from a Java string; a null string is empty.
std::string toUtf8(JNIEnv* env, jstring text);

// Clears and describes a pending exception; true when there was one.
bool clearException(JNIEnv* env);

}  // namespace jni
