// The Audio console functions as scripts see them, on the null output device. The test that runs this file
// puts the sound files beside it: beep.wav (a second of 22050 Hz 16-bit mono), music.ogg (two seconds),
// tune.ogg alone (no tune.wav), and broken.wav.
exec("harness/check.cs");

check("driver starts", OpenALInitDriver(), "1");
check("vendor, any case", alGetString("al_vendor") !$= "", "1");
check("unknown enum", alGetString("AL_NOTHING"), "");
// console: alGetString: invalid enum name 'AL_NOTHING'
check("the group's no-op", OpenALRegisterExtensions(), "");

datablock AudioDescription(AudioGui) { volume = 1.0; type = 1; };
datablock AudioDescription(AudioLoop) { volume = 1.0; isLooping = true; type = 2; };
datablock AudioDescription(AudioMusic) { volume = 1.0; isStreaming = true; isLooping = true; type = 3; };
datablock AudioDescription(Audio3D) { volume = 1.0; is3D = true; referenceDistance = 1; maxDistance = 50; };
datablock AudioProfile(BeepProfile) { filename = "beep.wav"; description = AudioGui; preload = true; };
datablock AudioProfile(LoopProfile) { filename = "beep.wav"; description = AudioLoop; };
datablock AudioProfile(MusicProfile) { filename = "music.ogg"; description = AudioMusic; };

check("wave length", alxGetWaveLen("beep.wav"), "1000");
check("wave length through the .ogg twin", alxGetWaveLen("tune.wav"), "2000");
check("wave length of nothing", alxGetWaveLen("none.wav"), "0");

// ---- creating and playing ----
%beep = alxCreateSource(BeepProfile);
check("created by profile", %beep > 0, "1");
check("not playing before alxPlay", alxIsPlaying(%beep), "0");
check("played by handle", alxPlay(%beep), %beep);
check("playing", alxIsPlaying(%beep), "1");
check("handle 0 is no sound", alxIsPlaying(0), "0");

%loop = alxCreateSource(LoopProfile);
check("a loop's handle has bit 31 and survives as text", %loop > 2147483647 && strlen(%loop) == 10, "1");
check("the loop plays by that text", alxPlay(%loop), %loop);
check("and reports by it", alxIsPlaying(%loop), "1");
alxSourcef(%loop, "AL_GAIN_LINEAR", 0.5);
check("source volume by a large handle", alxGetSourcef(%loop, "AL_GAIN_LINEAR"), "0.5");
check("gain through the curve", alxGetSourcef(%loop, "AL_GAIN"), "0.123");

%placed = alxCreateSource(AudioGui, "beep.wav", 1, 2, 3);
check("created by description with a position", %placed > 0, "1");
%plain = alxCreateSource(AudioGui, "beep.wav");
check("created by description without one", %plain > 0, "1");
check("unknown profile or description", alxCreateSource(NoSuchProfile), "0");
// console: Unable to locate audio profile/description 'NoSuchProfile'
check("unknown profile to play", alxPlay(NoSuchProfile), "0");
// console: Unable to locate audio profile 'NoSuchProfile'

%at = alxPlay(BeepProfile, "4 5 6");
check("played by profile at a position", alxIsPlaying(%at), "1");
%spot = alxPlay(BeepProfile, 1, 2, 3);
check("played by profile at three numbers", alxIsPlaying(%spot), "1");

// ---- parameters by name ----
%s3 = alxCreateSource(Audio3D, "beep.wav", 0, 0, -2);
alxSource3f(%s3, "AL_POSITION", "1 2 3");
check("position from one argument", alxGetSource3f(%s3, "AL_POSITION"), "  1.000   2.000   3.000");
alxSource3f(%s3, "AL_POSITION", 4, 5, 6);
check("position from three", alxGetSource3f(%s3, "AL_POSITION"), "  4.000   5.000   6.000");
alxSource3f(%s3, "AL_POSITION", 1, 2);
// console: cAudio_alxSource3f: wrong number of args
check("wrong count leaves it", alxGetSource3f(%s3, "AL_POSITION"), "  4.000   5.000   6.000");
alxSourcef(%s3, "AL_POSITION", 1);
// console: cAudio_alxSourcef: invalid enum name 'AL_POSITION'
check("three floats are no gain", alxGetSource3f(%s3, "AL_GAIN"), "0 0 0");
// console: cAudio_alxGetSource3f: invalid enum name 'AL_GAIN'
alxSourcei(%s3, "AL_CONE_INNER_ANGLE", 90);
check("integer parameter", alxGetSourcei(%s3, "AL_CONE_INNER_ANGLE"), "90");
alxSourcei(%s3, "AL_GAIN", 1);
// console: cAudio_alxSourcei: invalid enum name 'AL_GAIN'
check("getter with a bad name", alxGetSourcef(%s3, "AL_LOOPING"), "0");
// console: cAudio_alxGetSourcef: invalid enum name 'AL_LOOPING'
check("integer getter with a bad name", alxGetSourcei(%s3, "AL_PITCH"), "0");
// console: cAudio_alxGetSourcei: invalid enum name 'AL_PITCH'

// ---- the listener ----
alListener3f("AL_POSITION", "1 2 3");
check("listener position from one argument", alGetListener3f("AL_POSITION"), "  1.000   2.000   3.000");
alListener3f("AL_POSITION", 7, 8, 9);
check("listener position from three", alGetListener3f("AL_POSITION"), "  7.000   8.000   9.000");
alListener3f("AL_POSITION", 1, 2);
// console: alListener3f: wrong number of arguments
check("listener unchanged", alGetListener3f("AL_POSITION"), "  7.000   8.000   9.000");
alListener3f("AL_DIRECTION", 1, 2, 3);
// console: alListener3f: invalid enum name 'AL_DIRECTION'
alxListenerf("AL_GAIN_LINEAR", 0.5);
check("listener volume", alxGetListenerf("AL_GAIN_LINEAR"), "0.5");
alxListenerf("AL_GAIN_LINEAR", 1);
alxListenerf("AL_PITCH", 1);
// console: alxListenerf: invalid enum name 'AL_PITCH'
check("listener getter with a bad name", alxGetListenerf("AL_POSITION"), "0");
// console: alxGetListenerf: invalid enum name 'AL_POSITION'
check("three-float listener getter with a bad name", alGetListener3f("AL_GAIN"), "0 0 0");
// console: alGetListener3f: invalid enum name 'AL_GAIN'
check("integer listener getter", alGetListeneri("AL_GAIN"), "0");
// console: alGetListeneri: invalid enum name 'AL_GAIN'

// ---- channels ----
check("channel volume starts at 1", alxGetChannelVolume(4), "1");
check("set", alxSetChannelVolume(4, 0.25), "1");
check("read back", alxGetChannelVolume(4), "0.25");
check("clamped", alxSetChannelVolume(4, 7) SPC alxGetChannelVolume(4), "1 1");
check("negative channel", alxGetChannelVolume(-1), "0");
// console: alxGetChannelVolume: invalid channel '-1'
check("channel 32", alxSetChannelVolume(32, 1), "0");
// console: alxSetChannelVolume: channel '32' out of range [0, 32]

// ---- streams ----
%music = alxPlay(MusicProfile);
check("a stream's handle has bit 30", %music >= 1073741824 && %music <= 2147483647, "1");
check("stream playing", alxIsPlaying(%music), "1");
check("stream duration", mFloor(alxGetStreamDuration(%music) * 10 + 0.5), "20");
check("stream position", alxGetStreamPosition(%music) >= 0, "1");
check("no stream for handle 0", alxGetStreamPosition(0) SPC alxGetStreamDuration(0), "-1 -1");
check("no stream for a buffered sound", alxGetStreamPosition(%beep), "-1");
datablock AudioDescription(WavStreamDesc) { isStreaming = true; };
%wavStream = alxCreateSource(WavStreamDesc, "beep.wav");
check("a WAV stream does not know its times", alxGetStreamDuration(%wavStream), "-1");
// console: GetTotalTime not implemented in WaveStreams yet

// ---- broken files and stopping ----
check("a file that does not decode gets no sound", alxCreateSource(AudioGui, "broken.wav"), "0");
alxStop(%music);
check("stopped", alxIsPlaying(%music) SPC alxGetStreamPosition(%music), "0 -1");
alxStop(0);
alxStopAll();
check("all stopped", alxIsPlaying(%loop) SPC alxIsPlaying(%beep), "0 0");

OpenALShutdownDriver();
check("nothing plays without a driver", alxCreateSource(BeepProfile), "0");
check("and the vendor is gone", alGetString("AL_VENDOR"), "");
check("the driver starts again", OpenALInitDriver(), "1");
check("and plays again", alxIsPlaying(alxPlay(BeepProfile)), "1");

finishChecks();
