// The replay floor's program in place of the page's: no demo, only the
// presents a real run of the page made (web_replay.mjs records them into
// presents.json and presents.bin beside the page), put again through the
// page's own script (page.js follows this file) one at each of the
// display's frames, as the page puts its own when its retrace follows the
// display. What is left of the page's cost above this floor is the
// program's.
var Module = {};
var HEAPU8 = new Uint8Array(640 * 350 * 4);  // the picture, where the program keeps its own
window.ticks = 0;
window.pictures = 0;
window.addEventListener('load', function () {
  Promise.all([fetch('presents.json').then(function (r) { return r.json(); }),
               fetch('presents.bin').then(function (r) { return r.arrayBuffer(); })])
      .then(function (loaded) {
        var presents = loaded[0], pixels = new Uint8Array(loaded[1]);
        var page = Module.orbilux;
        page.inAnimationFrames = true;
        var next = 0;
        requestAnimationFrame(function frame() {
          var p = presents[next];
          next = (next + 1) % presents.length;
          // Its rows into the picture, then put as the program puts it.
          var rowBytes = p.width * 4;
          for (var row = 0; row < p.height; ++row) {
            var from = p.offset + row * rowBytes;
            HEAPU8.set(pixels.subarray(from, from + rowBytes), ((p.y + row) * 640 + p.x) * 4);
          }
          page.putPicture(0, p.x, p.y, p.width, p.height);
          ++window.ticks;
          window.pictures = page.pictures;
          requestAnimationFrame(frame);
        });
      });
});
