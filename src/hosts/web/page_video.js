// The page's video recordings, loaded when one is first asked for (video.js,
// bundled by the build with the muxer, mediabunny): the browser's own
// encoders (WebCodecs) make a frame of every retrace of the run, from the
// first picture recorded, timed by its number and the run's retrace rate,
// never by the wall clock: frame n is at n / rate. A retrace shows the last
// picture presented by then. At a rate asked for (?video-rate=N, as
// --video-rate N) frame n is at n / N and shows the retrace due at its time:
// which frames show which picture, and how many the video holds, is the
// native program's rule (video_timeline.h), from the captures' program.
//
// - WebM: VP9 in its RGB layout (profile 1, 4:4:4, the identity matrix) at
//   quantizer 0, which is lossless: every decoded frame is the picture shown,
//   pixel for pixel, at 640x480.
// - MP4: H.264 at twice the size (1280x960), 4:2:0 in BT.709 studio range, a
//   chroma sample for each pixel of the picture; the index at the file's
//   start, so that it plays while it loads.
//
// The planes of each frame come from the captures' program
// (video_planes.h, orbilux_capture_video_planes); this script only hands
// them to the encoder and the encoded frames to the muxer.
import {
  BufferTarget, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output, WebMOutputFormat,
} from 'mediabunny';

const kFormats = {
  webm: {
    layout: 0, scale: 1, type: 'video/webm', packets: 'vp9',
    // Profile 1, level 3.1 (640x480 at up to 75 frames a second), 8 bits,
    // 4:4:4; the muxer wants the long form, with the colour: BT.709
    // primaries, sRGB's transfer, the identity matrix, full range.
    codec: 'vp09.01.31.08.03', longCodec: 'vp09.01.31.08.03.01.13.00.01',
    frameFormat: 'I444',
    colorSpace: { primaries: 'bt709', transfer: 'iec61966-2-1', matrix: 'rgb', fullRange: true },
    config: { bitrateMode: 'quantizer' },
    frameOptions: { vp9: { quantizer: 0 } },
    container: () => new WebMOutputFormat(),
  },
  mp4: {
    layout: 1, scale: 2, type: 'video/mp4', packets: 'avc',
    // High profile, level 4.2 (1280x960 at up to 108 frames a second).
    codec: 'avc1.64002a', longCodec: null,
    frameFormat: 'I420',
    colorSpace: { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false },
    config: { bitrate: 8e6, avc: { format: 'avc' } },
    frameOptions: {},
    container: () => new Mp4OutputFormat({ fastStart: 'in-memory' }),
  },
};

// A recording is at most this long, as the GIF's is bounded: it stops by
// itself once within the room the encoder's frames still to come may take.
const kLongestMiB = 256;
const kLongestBytes = kLongestMiB * 1024 * 1024;
const kRoomBytes = 8 * 1024 * 1024;
// Frames waiting for the encoder: past this it has fallen behind.
const kMostQueued = 8;
// A key frame at least this often, for seeking.
const kKeyFrameSeconds = 5;

function encoderConfig(kind, hz) {
  return {
    codec: kind.codec, width: 640 * kind.scale, height: 480 * kind.scale, framerate: hz,
    latencyMode: 'realtime', ...kind.config,
  };
}

// Whether this browser encodes `format` ('webm' or 'mp4') at `hz` frames a
// second.
async function supported(format, hz) {
  const kind = kFormats[format];
  if (!kind || typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined') {
    return false;
  }
  try {
    return (await VideoEncoder.isConfigSupported(encoderConfig(kind, hz))).supported === true;
  } catch (error) {
    return false;
  }
}

// A recording of `format` of a run at `hz` retraces a second, at
// `videoRate` frames a second (0: a frame a retrace), its pictures the
// incoming page of the captures' program `captures` as a frame's planes;
// `ended(blob, why, notice)` gets the file once it is complete (with a
// notice where it stopped by itself), or null and why not. `live`: the run
// is on the browser's clock, and a picture the encoder cannot take in time
// is left out (the one before it stays on for longer); on the virtual clock
// the run waits for it instead (busy()).
function record(format, hz, videoRate, live, captures, ended) {
  const kind = kFormats[format];
  const fps = videoRate || hz;
  captures._orbilux_capture_video_timeline(hz, videoRate);
  const width = 640 * kind.scale, height = 480 * kind.scale;
  const planeBytes = kind.layout === 0 ? 3 * width * height : width * height * 3 / 2;
  const planes = () => {
    const at = captures._orbilux_capture_video_planes(kind.layout, kind.scale);
    return captures.HEAPU8.subarray(at, at + planeBytes);
  };
  const micros = (frame) => Math.round(frame * 1e6 / fps);
  const output = new Output({ format: kind.container(), target: new BufferTarget() });
  const source = new EncodedVideoPacketSource(kind.packets);
  output.addVideoTrack(source, { frameRate: fps });
  let failure = null;
  let bytes = 0;
  let full = false;  // it has reached its longest
  // The muxer takes the packets in order, one after the other.
  let muxed = output.start();
  const fail = (error) => { failure = failure || (error && error.message) || String(error); };
  const encoder = new VideoEncoder({
    output(chunk, meta) {
      bytes += chunk.byteLength;
      if (bytes > kLongestBytes) fail(new Error(`it would be longer than ${kLongestMiB} MiB`));
      if (failure) return;
      full = full || bytes >= kLongestBytes - kRoomBytes;
      const packet = EncodedPacket.fromEncodedChunk(chunk);
      if (meta && meta.decoderConfig && kind.longCodec) {
        meta = { ...meta, decoderConfig: { ...meta.decoderConfig, codec: kind.longCodec } };
      }
      muxed = muxed.then(() => source.add(packet, meta)).catch(fail);
    },
    error: fail,
  });
  encoder.configure(encoderConfig(kind, fps));

  let start = null;     // the clock's time of the first picture
  let held = null;      // { since: ns after the first, picture: VideoFrame } not yet encoded
  let frames = 0;       // encoded so far
  let lastKey = -Infinity;
  const busy = () => encoder.encodeQueueSize >= kMostQueued;

  // The held picture to the encoder, once for each frame it is shown in,
  // up to frame `until`.
  function encodeHeld(until) {
    const { picture } = held;
    held = null;
    for (; frames < until && !failure; ++frames) {
      const timed = new VideoFrame(picture, {
        timestamp: micros(frames), duration: micros(frames + 1) - micros(frames) });
      const keyFrame = frames - lastKey >= kKeyFrameSeconds * fps;
      if (keyFrame) lastKey = frames;
      if (encoder.state === 'configured') encoder.encode(timed, { keyFrame, ...kind.frameOptions });
      timed.close();
    }
    picture.close();
  }

  return {
    // The picture shown from clock time `nanos`; false once the recording
    // cannot go on.
    present(nanos) {
      if (failure || full) return false;
      if (start === null) start = nanos;
      // Left out while the encoder is behind: the held picture stays on.
      if (live && busy()) return true;
      const since = nanos - start;
      const before = held === null ? 0 : captures._orbilux_capture_video_frames_before(since);
      if (held !== null && before <= frames) {
        // A later picture before the next frame is the one it shows.
        held.picture.close();
        held = null;
      } else if (held !== null) {
        encodeHeld(before);
      }
      const data = planes();
      held = {
        since,
        picture: new VideoFrame(data, {
          format: kind.frameFormat, codedWidth: width, codedHeight: height,
          timestamp: micros(frames), colorSpace: kind.colorSpace }),
      };
      return true;
    },
    busy,
    // Ends the recording at clock time `nanos`, the picture shown last held
    // until then (at least for its own retrace).
    async stop(nanos) {
      if (held !== null) {
        encodeHeld(captures._orbilux_capture_video_frames_at_end(nanos - start, held.since));
      }
      try {
        if (encoder.state === 'configured') await encoder.flush();
        encoder.close();
        await muxed;
        if (failure) throw new Error(failure);
        if (start === null) throw new Error('it holds no picture');
        await output.finalize();
        const notice = full
          ? `The recording stopped at ${kLongestMiB} MiB, the longest the page makes.` : '';
        ended(new Blob([output.target.buffer], { type: kind.type }), '', notice);
      } catch (error) {
        if (output.state !== 'finalized' && output.state !== 'canceled') {
          await output.cancel().catch(() => {});
        }
        ended(null, failure || error.message);
      }
    },
  };
}

window.OrbiluxVideo = { supported, record };
