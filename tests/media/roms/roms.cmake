# The sound-log cartridge, assembled at build time; the recorder tests run it through mdrun
# and play its log back through chipplay. The resume cartridge ends every frame inside a transfer;
# the FM reset cartridge resets the YM2612 while its notes sound.
if(TARGET test_media AND DRAVIK_M68K_TOOLS)
  set(out ${CMAKE_BINARY_DIR}/tests/media/roms)
  dravik_m68k_program(SOURCE ${CMAKE_SOURCE_DIR}/tests/media/roms/sound_log.s OUTPUT ${out}/sound_log.bin)
  dravik_m68k_program(SOURCE ${CMAKE_SOURCE_DIR}/tests/media/roms/resume_dma.s OUTPUT ${out}/resume_dma.bin)
  dravik_m68k_program(SOURCE ${CMAKE_SOURCE_DIR}/tests/media/roms/fm_reset.s OUTPUT ${out}/fm_reset.bin)
  add_custom_target(media_test_roms DEPENDS ${out}/sound_log.bin ${out}/resume_dma.bin ${out}/fm_reset.bin)
  add_dependencies(test_media media_test_roms mdrun chipplay)
  target_compile_definitions(test_media PRIVATE DRAVIK_MEDIA_TEST_ROMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>"
    DRAVIK_CHIPPLAY="$<TARGET_FILE:chipplay>")
endif()
