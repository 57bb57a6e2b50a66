/*
 * Declares one table of callable functions for each of four sound libraries, built with X-macros.
 * Each ZUMRAK_* list names the functions the program uses. Applying a list to ZUMRAK_KECH_MAYDON
 * gives its struct one member per name, called like the function itself (`_sf->ps_init(...)`).
 * Callers keep the returned pointer and call only through it, so a new call needs its name added
 * to the list first.
 */
#pragma once

// The speech and sound libraries, opened on first use (see KechKutubxona): each accessor gives
// the library's functions, or null when it cannot be opened, and `xato` says why.

#include "app/platforma/posix_kech_kutubxona.h"

#include <espeak-ng/speak_lib.h>
#include <mpg123.h>
#include <pocketsphinx.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <sphinxbase/err.h>

#include <string>

namespace zumrak::host {

// pocketsphinx with sphinxbase, which it loads.
#define ZUMRAK_SPHINX(X)                                                                          \
    X(ps_args) X(ps_init) X(ps_free) X(ps_lookup_word) X(ps_add_word) X(ps_set_jsgf_string)        \
    X(ps_set_search) X(ps_start_utt) X(ps_process_raw) X(ps_end_utt) X(ps_get_hyp) X(ps_seg_iter)  \
    X(ps_seg_next) X(ps_seg_word) X(ps_seg_frames) X(cmd_ln_init) X(cmd_ln_free_r) X(err_set_logfp)
// Filled from the ZUMRAK_SPHINX list, including err_set_logfp, which the recognizer uses to
// silence the decoder's log.
struct SphinxFunksiyalari {
    ZUMRAK_SPHINX(ZUMRAK_KECH_MAYDON)
};
// The speech engine passes a string here and puts it into its own "library not opened" message
// when the result is null.
const SphinxFunksiyalari* sphinx(std::string* xato = nullptr);

#define ZUMRAK_ESPEAK(X)                                                                          \
    X(espeak_Initialize) X(espeak_SetSynthCallback) X(espeak_SetVoiceByName) X(espeak_ListVoices) \
    X(espeak_SetParameter) X(espeak_Synth) X(espeak_TextToPhonemes)
struct EspeakFunksiyalari {
    ZUMRAK_ESPEAK(ZUMRAK_KECH_MAYDON)
};
const EspeakFunksiyalari* espeakKutubxonasi(std::string* xato = nullptr);

#define ZUMRAK_MPG123(X)                                                                          \
    X(mpg123_init) X(mpg123_new) X(mpg123_delete) X(mpg123_param) X(mpg123_format_none)           \
    X(mpg123_format) X(mpg123_open) X(mpg123_close) X(mpg123_getformat) X(mpg123_read)
struct Mpg123Funksiyalari {
    ZUMRAK_MPG123(ZUMRAK_KECH_MAYDON)
};
const Mpg123Funksiyalari* mpg123(std::string* xato = nullptr);

// PulseAudio's simple API with the full one under it (libpulse-simple loads libpulse).
#define ZUMRAK_PULSE(X)                                                                           \
    X(pa_simple_new) X(pa_simple_free) X(pa_simple_read) X(pa_simple_write) X(pa_simple_drain)    \
    X(pa_simple_flush) X(pa_usec_to_bytes) X(pa_mainloop_new) X(pa_mainloop_free)                  \
    X(pa_mainloop_get_api) X(pa_mainloop_prepare) X(pa_mainloop_poll) X(pa_mainloop_dispatch)      \
    X(pa_context_new) X(pa_context_connect) X(pa_context_disconnect) X(pa_context_unref)           \
    X(pa_context_get_state) X(pa_context_get_server_info) X(pa_context_get_source_info_by_name)    \
    X(pa_context_set_source_mute_by_name) X(pa_operation_get_state) X(pa_operation_unref)
// The simple API covers recording and playback. The main-loop and context functions serve server
// queries the simple API lacks, such as reading a source's info or setting its mute.
struct PulseFunksiyalari {
    ZUMRAK_PULSE(ZUMRAK_KECH_MAYDON)
};
const PulseFunksiyalari* pulse(std::string* xato = nullptr);

}  // namespace zumrak::host
