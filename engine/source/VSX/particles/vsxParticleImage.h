// What an emitter's particles show and how they are drawn: a frame of an image map, or an animation each particle
// plays through its own controller. Kept apart from the emitter's simulation, which only needs to know whether
// there is something to draw.
#pragma once

#include "VSX/common/vsxVector.h"
#include "platform/types.h"

class Stream;
struct vsxParticle;

/// The animation controller of one animated particle.
struct vsxParticleAnimation;

class vsxParticleImage
{
public:
  /// The GL settings of one emitter's draw.
  struct DrawState
  {
    bool intense = false;
    bool blend = true;
    U32 srcFactor = 0;
    U32 dstFactor = 0;
    bool usingAnimation = false;
    bool attachPosition = false;
    bool attachRotation = false;
    vsxVector effectRenderPosition;
    F32 effectRenderRotation = 0.0f;
    U32 frame = 0;
    // Filled while drawing.
    F32 left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    U32 lastTexture = 0;
    F32 lastColour[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
  };

  vsxParticleImage();
  ~vsxParticleImage();

  /// Takes an image map by name for static frames; false with a warning when it is not a valid image map or
  /// lacks the frame.
  bool setImageMap(const char* name, U32 frame);
  void clearImageMap();
  bool hasImageMap() const;

  /// Plays an animation on the emitter's own controller (which checks the name); false when it does not play.
  bool playEmitterAnimation(const char* name);
  bool hasEmitterAnimation() const;
  /// The emitter controller's stream ("2DAC").
  bool loadEmitterAnimation(Stream& stream);
  bool saveEmitterAnimation(Stream& stream, U32 key);

  void playParticleAnimation(vsxParticle* particle, const char* name);
  void updateParticleAnimation(vsxParticle* particle, F32 elapsed);
  void destroyParticleAnimation(vsxParticle* particle);
  bool loadParticleAnimation(Stream& stream, vsxParticle* particle);
  bool saveParticleAnimation(Stream& stream, vsxParticle* particle, U32 key);

  void beginDraw(DrawState& state);
  void drawParticle(DrawState& state, const vsxParticle* particle);
  void endDraw(DrawState& state);

private:
  struct Source;
  Source* mSource;
};
