/*
 * Holds the GLSL for batched draws, where each vertex carries the number of the texture its
 * fragments sample. The vertex stage passes that number on, and the fragment stage walks a chain
 * of comparisons to pick the sampler, then multiplies by the vertex colour. PICTURE_SLOTS and
 * ALPHA_TEST must be defined ahead of the fragment text to take effect. PICTURE_SLOTS must cover
 * the picture slots in use, since a higher slot falls through to the label atlas.
 */
#include "engine/render/Shaders.h"

namespace engine {

// The slot travels as a float, so the fragment stage compares against midpoints: slot 2 passes the
// test at 2.5 even if interpolation shifts it slightly. Vertices of one triangle must share a
// slot, or its fragments would switch textures partway.
const char* const kBatchVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_slot;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_slot;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_slot = a_slot;
}
)";

// highp where the stage has it: mediump texture coordinates lose whole texels on a 2048 atlas.
const char* const kBatchFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_texture4;
uniform sampler2D u_texture5;
uniform sampler2D u_texture6;
uniform sampler2D u_text;
#ifndef PICTURE_SLOTS
#define PICTURE_SLOTS 7
#endif
#ifdef ALPHA_TEST
uniform float u_alphaThreshold;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_slot;
// Only the picture units a draw uses are tested: llvmpipe runs every branch of the chain for
// every fragment, so a program per unit count keeps the fill cost down.
vec4 sampleSlot() {
#if PICTURE_SLOTS > 0
    if (v_slot < 0.5) return texture2D(u_texture0, v_texCoord);
#endif
#if PICTURE_SLOTS > 1
    if (v_slot < 1.5) return texture2D(u_texture1, v_texCoord);
#endif
#if PICTURE_SLOTS > 2
    if (v_slot < 2.5) return texture2D(u_texture2, v_texCoord);
#endif
#if PICTURE_SLOTS > 3
    if (v_slot < 3.5) return texture2D(u_texture3, v_texCoord);
#endif
#if PICTURE_SLOTS > 4
    if (v_slot < 4.5) return texture2D(u_texture4, v_texCoord);
#endif
#if PICTURE_SLOTS > 5
    if (v_slot < 5.5) return texture2D(u_texture5, v_texCoord);
#endif
#if PICTURE_SLOTS > 6
    if (v_slot < 6.5) return texture2D(u_texture6, v_texCoord);
#endif
    // The label atlas: coverage as premultiplied white. Solid geometry samples its white corner.
    return vec4(texture2D(u_text, v_texCoord).a);
}
void main() {
    vec4 color = v_color * sampleSlot();
#ifdef ALPHA_TEST
    if (color.a <= u_alphaThreshold) discard;
#endif
    gl_FragColor = color;
}
)";

}  // namespace engine
