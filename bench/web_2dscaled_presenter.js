// The canvas's backing store as large as the canvas shows on the screen, for
// web_bench.mjs --presenter=2dscaled: the changed rectangle goes with
// putImageData to a 640x350 canvas off the page, and from there, scaled with
// nearest neighbour, with drawImage to the page's canvas, so that the
// compositor copies the canvas one to one instead of scaling it. Held to the
// display's frames as the page's own presenter is.
window.orbiluxPresenter = function (canvas, width, height) {
  var source = document.createElement('canvas');
  source.width = width;
  source.height = height;
  var sourceContext = source.getContext('2d', { alpha: false });
  var context = null;
  var picture = null;
  var lastSlot = -1;
  var held = null;
  var heldTimer = 0;
  var page = function () { return Module.orbilux; };
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(canvas.clientWidth * ratio), h = Math.round(canvas.clientHeight * ratio);
    if (context !== null && canvas.width === w && canvas.height === h) return false;
    canvas.width = w;
    canvas.height = h;
    context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    context.imageSmoothingEnabled = false;
    return true;
  }
  function slotNow() { return Math.floor(performance.now() / page().displayFrameMs); }
  function draw(rect) {
    if (fit()) rect = [0, 0, width, height];
    sourceContext.putImageData(picture, 0, 0, rect[0], rect[1], rect[2] - rect[0],
                               rect[3] - rect[1]);
    var sx = canvas.width / width, sy = canvas.height / height;
    var x0 = Math.floor(rect[0] * sx), y0 = Math.floor(rect[1] * sy);
    var x1 = Math.ceil(rect[2] * sx), y1 = Math.ceil(rect[3] * sy);
    context.drawImage(source, x0 / sx, y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy, x0, y0,
                      x1 - x0, y1 - y0);
    lastSlot = page().displayFrameMs > 0 ? slotNow() : -1;
    ++page().pictures;
  }
  function drawHeld() {
    heldTimer = 0;
    var rect = held;
    held = null;
    if (rect !== null) draw(rect);
  }
  return {
    put: function (memory, rgba, x, y, w, h) {
      if (picture === null || picture.data.buffer !== memory) {
        picture = new ImageData(new Uint8ClampedArray(memory, rgba, width * height * 4), width,
                                height);
      }
      var rect = [x, y, x + w, y + h];
      if (held !== null) {
        rect = [Math.min(rect[0], held[0]), Math.min(rect[1], held[1]),
                Math.max(rect[2], held[2]), Math.max(rect[3], held[3])];
        held = null;
      }
      if (page().displayFrameMs <= 0 || slotNow() !== lastSlot) {
        clearTimeout(heldTimer);
        heldTimer = 0;
        draw(rect);
        return;
      }
      held = rect;
      if (heldTimer === 0) heldTimer = setTimeout(drawHeld, page().displayFrameMs);
    },
  };
};
