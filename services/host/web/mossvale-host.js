// The host activity in the browser: the phone host's calls and messages as a small object.
// A rewarded video is an HTML overlay with a countdown and a close button that pays
// (AdSuccessCallBack) only when watched to the end; banners and interstitials show nothing.
// Analytics lines go to the console and to local storage.
(function () {
  const videoSeconds = 3;
  const analyticsKey = 'mossvale.analytics';
  const analyticsKept = 500;
  const query = new URLSearchParams(window.location.search);

  function reply(operation, arg) {
    Module.ccall('mossvale_host_reply', null, ['string', 'string'], [operation, arg || '']);
  }

  let video = null;
  function showVideo(placement) {
    closeVideo(false);  // the newest request is the one that plays
    const overlay = document.createElement('div');
    overlay.id = 'host-video';
    overlay.innerHTML =
      '<div class="title">激励视频</div><div class="count"></div>' +
      '<button class="close" type="button">关闭</button>';
    document.body.appendChild(overlay);
    const count = overlay.querySelector('.count');
    let left = videoSeconds;
    count.textContent = String(left);
    const timer = setInterval(function () {
      left -= 1;
      if (left > 0) { count.textContent = String(left); return; }
      closeVideo(true);
    }, 1000);
    overlay.querySelector('.close').addEventListener('click', function () { closeVideo(false); });
    video = { overlay: overlay, timer: timer, placement: placement };
  }
  function closeVideo(watched) {
    if (!video) return;
    clearInterval(video.timer);
    video.overlay.remove();
    const placement = video.placement;
    video = null;
    if (watched) reply('AdSuccessCallBack', placement);
  }

  const answers = {
    JudgeChannel: function () { reply('SetPlatform', query.get('channel') || 'NONE'); },
    Version: function () { reply('SetVersion', 'Other'); },
    OnZiTanChest: function () { reply('AdZiTanChestCallBack', '0'); },
    OnZiTanYuanSheng: function () { reply('AdZiTanYuanShengCallBack', '0'); },
    GameVideo1: showVideo,
  };

  window.mossvaleHost = {
    calls: [],  // every call the game made, for tests and the curious
    call: function (method, arg) {
      this.calls.push([method, arg]);
      const answer = answers[method];
      if (answer) answer(arg);
      // Screen notifications, banners and interstitials need no answer here.
    },
    reply: reply,
    videoShowing: function () { return video !== null; },
    closeVideo: function () { closeVideo(false); },
  };
  Module.mossvaleHostCall = function (method, arg) { window.mossvaleHost.call(method, arg); };

  Module.mossvaleAnalytics = function (line) {
    console.log('analytics: ' + line);
    try {
      const kept = JSON.parse(localStorage.getItem(analyticsKey) || '[]');
      kept.push(line);
      localStorage.setItem(analyticsKey, JSON.stringify(kept.slice(-analyticsKept)));
    } catch (e) {
      // Storage full or blocked: the console still has it.
    }
  };
  Module.mossvaleAsk = function (name, arg) {
    return Module.ccall('mossvale_ask', 'string', ['string', 'string'], [name, arg || '']);
  };
})();
