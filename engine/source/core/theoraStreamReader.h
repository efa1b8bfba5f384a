// The reader of video files: an Ogg file with one Theora video stream and an optional Vorbis sound stream.
//
// open() finds the streams, parses their headers and starts the decoders; it reports what it found, and why a
// file cannot be played, on the console. Everything after open() is silent, so that a worker thread may decode:
// nextPicture() decodes the video stream picture by picture, convertPicture() turns the current picture into
// RGB, and readSamples() decodes the sound track into 16-bit samples. The reader reads the caller's stream and
// never closes it.
#pragma once

#include "platform/types.h"

#include <ogg/ogg.h>
#include "platformPOSIX/theoraLibrary.h"
#include <vorbis/codec.h>

class GBitmap;
class Stream;

class TheoraStreamReader
{
public:
  enum : U32
  {
    /// Bytes read from the file into the Ogg sync layer at a time.
    ReadBlockSize = 4096,
    /// The largest coded frame width and height played: a header asking for more is refused before anything
    /// is allocated for it.
    MaxFrameSide = 4096,
  };

  TheoraStreamReader();
  ~TheoraStreamReader();
  TheoraStreamReader(const TheoraStreamReader&) = delete;
  TheoraStreamReader& operator=(const TheoraStreamReader&) = delete;

  /// Reads the stream headers from the start of the stream and starts the decoders. On failure prints why,
  /// releases everything and returns false. `fileName` names the file in messages.
  bool open(Stream* stream, const char* fileName);
  /// Releases the decoders and the Ogg state; the stream stays the caller's.
  void close();
  bool isOpen() const { return mOpen; }

  bool hasAudio() const { return mHasAudio; }
  /// Forgets the sound stream: its pages are no longer kept and readSamples() gives nothing.
  void dropAudio();

  /// The picture (the visible part of the coded frame) in pixels.
  U32 getPictureWidth() const { return mTheoraInfo.frame_width; }
  U32 getPictureHeight() const { return mTheoraInfo.frame_height; }
  F64 getFramesPerSecond() const { return mFramesPerSecond; }
  U32 getChannels() const { return mHasAudio ? U32(mVorbisInfo.channels) : 0; }
  U32 getSampleRate() const { return mHasAudio ? U32(mVorbisInfo.rate) : 0; }

  /// Decodes the video stream up to its next picture and gives the time span in which it is shown, in seconds
  /// from the start. False at the end of the file.
  bool nextPicture(F64& startTime, F64& endTime);
  /// Converts the current picture into an RGB bitmap of the picture size. False when there is no picture yet
  /// or the bitmap does not fit.
  bool convertPicture(GBitmap& bitmap);

  /// Decodes up to maxFrames sample frames of the sound track into `samples` (16-bit, channels interleaved).
  /// Returns the frames written; 0 at the end of the sound track, or without one.
  U32 readSamples(S16* samples, U32 maxFrames);

  /// Converts the picture region (offset, size of `bitmap`) of a 4:2:0 Y'CbCr frame into the RGB bitmap. Rows
  /// and planes are addressed through their strides, which may be negative (bottom-up storage). False, with
  /// nothing written, when the region does not lie inside the planes or the bitmap is no RGB bitmap.
  static bool convertYUV420(const yuv_buffer& frame, U32 offsetX, U32 offsetY, GBitmap& bitmap);

private:
  /// Feeds one block of the file to the sync layer; the bytes read.
  U32 bufferData();
  /// Hands a page to the streams it may belong to.
  void queuePage(ogg_page& page);
  /// Takes the next page of the file and queues it; false at the end of the file.
  bool demandPage();
  bool parseHeaders(const char* fileName);
  /// The checks and limits that must hold before the video decoder is started.
  bool checkVideo(const char* fileName);

  Stream* mStream = nullptr;
  bool mOpen = false;

  ogg_sync_state mSync;
  ogg_stream_state mTheoraStream;
  ogg_stream_state mVorbisStream;
  bool mSyncStarted = false;
  bool mTheoraStreamStarted = false;
  bool mVorbisStreamStarted = false;

  theora_info mTheoraInfo;
  theora_comment mTheoraComment;
  theora_state mTheoraState;
  bool mTheoraInfoStarted = false;
  bool mTheoraDecoderStarted = false;
  U32 mTheoraHeaders = 0;
  F64 mFramesPerSecond = 0.0;
  /// Pictures decoded so far; stands in for the granule position while the decoder cannot tell it.
  U64 mPicturesDecoded = 0;
  bool mHavePicture = false;

  vorbis_info mVorbisInfo;
  vorbis_comment mVorbisComment;
  vorbis_dsp_state mVorbisDsp;
  vorbis_block mVorbisBlock;
  bool mVorbisInfoStarted = false;
  bool mVorbisDecoderStarted = false;
  bool mHasAudio = false;
  U32 mVorbisHeaders = 0;
};
