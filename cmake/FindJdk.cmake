# The JDK's headers (and libjvm for the JNI tests). Debian's javac is a link into the JDK: take
# JAVA_HOME from it when the environment does not say.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(NIMBUS_JAVAC javac)
  if(NIMBUS_JAVAC)
    get_filename_component(javac_real ${NIMBUS_JAVAC} REALPATH)
    get_filename_component(javac_bin ${javac_real} DIRECTORY)
    get_filename_component(JAVA_HOME ${javac_bin} DIRECTORY CACHE)
  endif()
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(Java REQUIRED COMPONENTS Development)
