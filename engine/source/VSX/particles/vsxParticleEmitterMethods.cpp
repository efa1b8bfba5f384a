// Script methods of particle emitters.
#include "VSX/common/vsxGeometry.h"
#include "VSX/particles/vsxGraphMethods.h"
#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/platformStrings.h"

namespace {
// These match OpenGL's GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, the usual pair for alpha blending.
// They are signed so that they can share a variable with the factor lookups in setBlending, where
// a negative result means an unknown name.
const S32 GL_SRC_ALPHA_FACTOR = 770;
const S32 GL_ONE_MINUS_SRC_ALPHA_FACTOR = 771;
}

namespace {

// The position of a name is its vsxParticleOrientation value: ALIGNED is 0, FIXED 1 and RANDOM 2.
// Both lookups below rely on this, so a new mode has to be added at the same place in the enum and
// here.
const char* kOrientationNames[] = {"ALIGNED", "FIXED", "RANDOM"};
// Indexed by vsxEmitterType in the same way, so the order must stay that of the enum, from POINT
// at 0 to AREA at 3.
const char* kEmitterTypeNames[] = {"POINT", "LINEX", "LINEY", "AREA"};

// Turns a name into its index, ignoring case: "linex" against the emitter types gives 1. The array
// is taken by reference so that N follows the table's length by itself. A null name is compared as
// an empty string, and a name that matches nothing gives the caller's missing value.
template <U32 N> U32 lookupName(const char* (&names)[N], const char* name, U32 missing)
{
  for (U32 i = 0; i < N; i++)
    if (Platform::compareStringsNoCase(names[i], name ? name : "") == 0)
      return i;
  return missing;
}

// The reverse of lookupName. The class setters store whatever U32 they get, so the bound check
// keeps a value outside the table from reading past its end; script then gets an empty string.
template <U32 N> const char* nameOf(const char* (&names)[N], U32 value) { return value < N ? names[value] : ""; }

const char* formatFloats(F32 a, F32 b)
{
  char* result = Con::getReturnBuffer(64);
  Platform::formatString(result, 64, "%f %f", a, b);
  return result;
}

} // namespace

VSX_GRAPH_METHODS(vsxParticleEmitter, "setDataKeyValue")

ConsoleMethod(vsxParticleEmitter, getParentEffect, S32, 2, 2, "() - Returns the emitter's effect, or 0.")
{
  vsxParticleEffect* effect = object->getParentEffect();
  // Script refers to objects by id, so the id is returned and not the pointer. The parent can be
  // null, hence the test before getId; 0 stands for no effect.
  return effect ? S32(effect->getId()) : 0;
}

// The two numbers are the least and greatest argc. argv[0] and argv[1] hold the method and the
// object, so the first script argument is argv[2], and 3, 3 means exactly one argument. The same
// counting holds for all the methods here.
ConsoleMethod(vsxParticleEmitter, setVisible, void, 3, 3, "(visible) - Shows or hides the emitter (hiding clears its particles).")
{
  object->setVisible(Con::parseBool(argv[2]));
}
ConsoleMethod(vsxParticleEmitter, getVisible, bool, 2, 2, "() - Whether the emitter is visible.") { return object->getVisible(); }

ConsoleMethod(vsxParticleEmitter, setEmitterName, void, 3, 3, "(name) - Names the emitter within its effect.")
{
  object->setEmitterName(argv[2]);
}
ConsoleMethod(vsxParticleEmitter, getEmitterName, const char*, 2, 2, "() - The emitter's name.") { return object->getEmitterName(); }

ConsoleMethod(vsxParticleEmitter, setFixedAspect, void, 3, 3, "(fixedAspect) - Particle height follows width.")
{
  object->setFixedAspect(Con::parseBool(argv[2]));
}
ConsoleMethod(vsxParticleEmitter, getFixedAspect, bool, 2, 2, "() - Whether height follows width.") { return object->getFixedAspect(); }

ConsoleMethod(vsxParticleEmitter, setFixedForceAngle, void, 3, 3, "(degrees) - The direction of the fixed force.")
{
  object->setFixedForceAngle(Con::parseFloat(argv[2]));
}
ConsoleMethod(vsxParticleEmitter, getFixedForceAngle, F32, 2, 2, "() - The direction of the fixed force.") { return object->getFixedForceAngle(); }

ConsoleMethod(vsxParticleEmitter, setParticleOrientationMode, void, 3, 3, "(mode) - ALIGNED, FIXED or RANDOM.")
{
  // An unknown name is not reported: it selects FIXED, replacing the mode that was set before.
  object->setParticleOrientationMode(lookupName(kOrientationNames, argv[2], VSX_PARTICLE_FIXED));
}
ConsoleMethod(vsxParticleEmitter, getParticleOrientationMode, const char*, 2, 2, "() - The orientation mode.")
{
  return nameOf(kOrientationNames, object->getParticleOrientationMode());
}
// A second script name for getParticleOrientationMode; both have to return the same text.
ConsoleMethod(vsxParticleEmitter, getParticleOrientation, const char*, 2, 2, "() - The orientation mode.")
{
  return nameOf(kOrientationNames, object->getParticleOrientationMode());
}

// The align, random and fixed angle setters store the degrees as given, without wrapping or
// clamping, so 370 reads back as 370.
ConsoleMethod(vsxParticleEmitter, setAlignAngleOffset, void, 3, 3, "(degrees)") { object->setAlignAngleOffset(Con::parseFloat(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getAlignAngleOffset, F32, 2, 2, "()") { return object->getAlignAngleOffset(); }
ConsoleMethod(vsxParticleEmitter, setAlignKeepAligned, void, 3, 3, "(keepAligned)") { object->setKeepAligned(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getAlignKeepAligned, bool, 2, 2, "()") { return object->getKeepAligned(); }
ConsoleMethod(vsxParticleEmitter, setRandomAngleOffset, void, 3, 3, "(degrees)") { object->setRandomAngleOffset(Con::parseFloat(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getRandomAngleOffset, F32, 2, 2, "()") { return object->getRandomAngleOffset(); }
ConsoleMethod(vsxParticleEmitter, setRandomArc, void, 3, 3, "(degrees)") { object->setRandomArc(Con::parseFloat(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getRandomArc, F32, 2, 2, "()") { return object->getRandomArc(); }
ConsoleMethod(vsxParticleEmitter, setFixedAngleOffset, void, 3, 3, "(degrees)") { object->setFixedAngleOffset(Con::parseFloat(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getFixedAngleOffset, F32, 2, 2, "()") { return object->getFixedAngleOffset(); }

ConsoleMethod(vsxParticleEmitter, setEmitterType, void, 3, 3, "(type) - POINT, LINEX, LINEY or AREA.")
{
  // An unknown name falls back to POINT without a warning.
  object->setEmitterType(lookupName(kEmitterTypeNames, argv[2], VSX_EMITTER_POINT));
}
ConsoleMethod(vsxParticleEmitter, getEmitterType, const char*, 2, 2, "() - The emitter type.")
{
  return nameOf(kEmitterTypeNames, object->getEmitterType());
}

ConsoleMethod(vsxParticleEmitter, setImageMap, bool, 3, 4, "(imageMapName, [frame = 0]) - Particles show one frame of an image map.")
{
  // argc is 4 only when the frame was passed. A negative frame wraps in the U32 cast below, -1
  // becoming 4294967295, so it reaches setImageMap as a very large frame number.
  const S32 frame = argc > 3 ? Con::parseInt(argv[3]) : 0;
  return object->setImageMap(argv[2], U32(frame));
}
ConsoleMethod(vsxParticleEmitter, getImageMapNameFrame, const char*, 2, 2, "() - The image map and frame.")
{
  // The image map and frame are reported only in static-frame mode. getAnimationName has the
  // opposite test, so at most one of the two getters returns text.
  if (object->getUsingAnimation())
    return "";
  char* result = Con::getReturnBuffer(300);
  Platform::formatString(result, 300, "%s %d", object->getImageMapName(), S32(object->getFrame()));
  return result;
}

ConsoleMethod(vsxParticleEmitter, setAnimationName, bool, 3, 3, "(animationName) - Particles play an animation.")
{
  return object->setAnimationName(argv[2]);
}
ConsoleMethod(vsxParticleEmitter, getAnimationName, const char*, 2, 2, "() - The animation particles play.")
{
  return object->getUsingAnimation() ? object->getAnimationName() : "";
}
ConsoleMethod(vsxParticleEmitter, getUsingAnimation, bool, 2, 2, "() - Whether particles play an animation.") { return object->getUsingAnimation(); }

ConsoleMethod(vsxParticleEmitter, setPivotPoint, void, 3, 4, "(x y) or (x, y) - The particle pivot in units of its size.")
{
  // The element count and argc together tell the two call forms apart. "0.5 0.25" as one string
  // has two elements with argc 3; 0.5, 0.25 as two arguments has one element in argv[2] with argc
  // 4.
  const U32 elements = vsxGetStringElementCount(argv[2]);
  vsxVector pivot;
  if (elements == 2 && argc == 3) {
    pivot = vsxParsePoint2F(argv[2]);
  } else if (elements == 1 && argc == 4) {
    pivot.set(Con::parseFloat(argv[2]), Con::parseFloat(argv[3]));
  } else {
    Con::warnf("vsxParticleEmitter::setPivotPoint() - Invalid number of parameters!");
    // Other combinations, such as a single number or a pair followed by an extra argument, leave
    // here before the setter, so the old pivot stays.
    return;
  }
  object->setPivotPoint(pivot);
}
ConsoleMethod(vsxParticleEmitter, getPivotPoint, const char*, 2, 2, "() - The particle pivot.")
{
  // The result can be passed straight back to setPivotPoint as its one-string form.
  return formatFloats(object->getPivotPoint().x, object->getPivotPoint().y);
}

// The class setter only stores the flag and recomputes nothing, so a change shows once the emitter
// next reads it.
ConsoleMethod(vsxParticleEmitter, setUseEffectEmission, void, 3, 3, "(flag)") { object->setUseEffectEmission(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getUseEffectEmission, bool, 2, 2, "()") { return object->getUseEffectEmission(); }
ConsoleMethod(vsxParticleEmitter, setLinkEmissionRotation, void, 3, 3, "(flag)") { object->setLinkEmissionRotation(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getLinkEmissionRotation, bool, 2, 2, "()") { return object->getLinkEmissionRotation(); }
ConsoleMethod(vsxParticleEmitter, setIntenseParticles, void, 3, 3, "(flag) - Additive drawing.") { object->setIntenseParticles(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getIntenseParticles, bool, 2, 2, "()") { return object->getIntenseParticles(); }
ConsoleMethod(vsxParticleEmitter, setSingleParticle, void, 3, 3, "(flag) - One particle that never moves by itself.") { object->setSingleParticle(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getSingleParticle, bool, 2, 2, "()") { return object->getSingleParticle(); }
ConsoleMethod(vsxParticleEmitter, setAttachPositionToEmitter, void, 3, 3, "(flag) - Particles move with the effect.") { object->setAttachPositionToEmitter(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getAttachPositionToEmitter, bool, 2, 2, "()") { return object->getAttachPositionToEmitter(); }
ConsoleMethod(vsxParticleEmitter, setAttachRotationToEmitter, void, 3, 3, "(flag) - Particles turn with the effect.") { object->setAttachRotationToEmitter(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getAttachRotationToEmitter, bool, 2, 2, "()") { return object->getAttachRotationToEmitter(); }
ConsoleMethod(vsxParticleEmitter, setFirstInFrontOrder, void, 3, 3, "(flag) - The oldest particle is drawn on top.") { object->setFirstInFrontOrder(Con::parseBool(argv[2])); }
ConsoleMethod(vsxParticleEmitter, getFirstInFrontOrder, bool, 2, 2, "()") { return object->getFirstInFrontOrder(); }

ConsoleMethod(vsxParticleEmitter, setBlending, void, 3, 5, "(blendStatus, [srcBlendFactor], [dstBlendFactor]) - Blending of the particles.")
{
  // Omitted factors take these defaults, not the emitter's current ones: setBlending(true) after a
  // custom pair goes back to standard alpha blending.
  S32 source = GL_SRC_ALPHA_FACTOR;
  S32 destination = GL_ONE_MINUS_SRC_ALPHA_FACTOR;
  if (argc > 3) {
    source = vsxSceneObject::getSrcBlendFactorValue(argv[3]);
    // The negative result must be caught while the value is still signed; after the U32 cast at
    // the end it would look like a large factor.
    if (source < 0) {
      Con::warnf("vsxParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
      source = GL_SRC_ALPHA_FACTOR;
    }
  }
  if (argc > 4) {
    destination = vsxSceneObject::getDstBlendFactorValue(argv[4]);
    // Checked apart from the source, so a bad destination name still leaves a valid source in
    // force.
    if (destination < 0) {
      Con::warnf("vsxParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
                 argv[4]);
      destination = GL_ONE_MINUS_SRC_ALPHA_FACTOR;
    }
  }
  object->setBlending(Con::parseBool(argv[2]), U32(source), U32(destination));
}
ConsoleMethod(vsxParticleEmitter, getBlending, const char*, 2, 2, "() - Blend status and factor names.")
{
  char* result = Con::getReturnBuffer(128);
  // The stored factors go back to S32 for the name lookups, and the result reads as 1 or 0
  // followed by the source and destination names, the order setBlending takes them in.
  Platform::formatString(result, 128, "%d %s %s", object->getBlendStatus() ? 1 : 0,
                         vsxSceneObject::getSrcBlendFactorName(S32(object->getSrcBlendFactor())),
                         vsxSceneObject::getDstBlendFactorName(S32(object->getDstBlendFactor())));
  return result;
}

ConsoleMethod(vsxParticleEmitter, setEmitterCollisionStatus, void, 3, 3, "(status) - Whether the particles collide.")
{
  object->setEmitterCollisionStatus(Con::parseBool(argv[2]));
}
// Despite its name this reads the emitter's own flag, the one setEmitterCollisionStatus writes,
// and not a setting of the effect.
ConsoleMethod(vsxParticleEmitter, getEffectCollisionStatus, bool, 2, 2, "() - Whether the particles collide.")
{
  return object->getEmitterCollisionStatus();
}

// The outcome reaches script only as this bool, so a caller that depends on the loaded settings
// should test it.
ConsoleMethod(vsxParticleEmitter, loadEmitter, bool, 3, 3, "(emitterFile) - Loads the emitter from a file.") { return object->loadEmitter(argv[2]); }
ConsoleMethod(vsxParticleEmitter, saveEmitter, bool, 3, 3, "(emitterFile) - Saves the emitter to a file.") { return object->saveEmitter(argv[2]); }
