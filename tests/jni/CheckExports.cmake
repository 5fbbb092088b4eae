# Fails unless every name below is a defined dynamic symbol of LIBRARY (as `nm -D` lists it).
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()
foreach(name
    Java_com_quillon_nimbus_imgloader_ImageLoaderHelper_loaderFinish
    Java_com_quillon_nimbus_imgloader_ImageLoaderHelper_destory
    Java_com_quillon_nimbus_base_ConnectManager_natvieDispatchChange
    Java_com_quillon_nimbus_base_SharedPreferencesManager_nativeDipatchChange
    Java_com_quillon_nimbus_NimbusNative_nativeInit
    Java_com_quillon_nimbus_NimbusNative_nativeKeyEvent
    Java_com_quillon_nimbus_NimbusNative_nativeSurfaceCreated
    Java_com_quillon_nimbus_NimbusNative_nativeSurfaceChanged
    Java_com_quillon_nimbus_NimbusNative_nativeDrawFrame
    Java_com_quillon_nimbus_NimbusNative_nativeSetSkipUnchangedFrames
    Java_com_quillon_nimbus_NimbusNative_nativeLastFrameDrawn
    Java_com_quillon_nimbus_NimbusNative_nativeInvalidateLastFrame
    Java_com_quillon_nimbus_NimbusNative_nativePause
    Java_com_quillon_nimbus_NimbusNative_nativeResume
    JNI_OnLoad)
  string(REGEX MATCH " T ${name}\n" found "${symbols}")
  if(NOT found)
    message(FATAL_ERROR "${name} is not exported by ${LIBRARY}")
  endif()
  message(STATUS "exported: ${name}")
endforeach()
