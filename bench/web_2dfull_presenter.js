// The whole picture with putImageData at every present on an ordinary 2D
// canvas, whatever changed: the plain way, for web_bench.mjs --presenter=2dfull.
window.orbiluxPresenter = function (canvas, width, height) {
  var context = canvas.getContext('2d', { alpha: false });
  var picture = null;
  return {
    put: function (memory, rgba) {
      if (picture === null) {
        picture = new ImageData(new Uint8ClampedArray(memory, rgba, width * height * 4), width,
                                height);
      }
      context.putImageData(picture, 0, 0);
    },
  };
};
