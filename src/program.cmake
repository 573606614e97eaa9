# Dravik.exe: the Win32 glue of the shell and the video output, over the portable core.
dravik_glob(program_sources "${CMAKE_SOURCE_DIR}/src" ${DRAVIK_PROGRAM_PATTERNS})
if(program_sources)
  enable_language(RC)
  add_executable(Dravik WIN32 ${program_sources})
  target_include_directories(Dravik PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(Dravik PRIVATE ${DRAVIK_CXX_FLAGS})
  target_link_libraries(Dravik PRIVATE dravik_core
    ddraw dxguid dinput dsound ws2_32 msacm32 comctl32 comdlg32 shell32 winmm gdi32 user32 ole32 uuid)
endif()
