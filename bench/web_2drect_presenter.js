// The rectangle around all the changes with one putImageData, on the page's
// desynchronized canvas and held to the display's frames as the page's own
// presenter is, for web_bench.mjs --presenter=2drect: what putting the
// changed parts alone saves.
window.orbiluxPresenter = function (canvas, width, height) {
  var context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  var picture = null;
  var lastSlot = -1;
  var held = null;
  var heldTimer = 0;
  var page = function () { return Module.orbilux; };
  function slotNow() { return Math.floor(performance.now() / page().displayFrameMs); }
  function draw(rect) {
    context.putImageData(picture, 0, 0, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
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
