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
    JNI_OnLoad)
  string(REGEX MATCH " T ${name}\n" found "${symbols}")
  if(NOT found)
    message(FATAL_ERROR "${name} is not exported by ${LIBRARY}")
  endif()
  message(STATUS "exported: ${name}")
endforeach()
