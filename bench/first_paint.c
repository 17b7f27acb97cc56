/* Time to first painted content of a program's window on an X display.
 *
 * Usage: first_paint [--timeout SECONDS] [--interval-ms MS] [--region X,Y,W,H] [--dump FILE]
 *                    -- COMMAND [ARGUMENT...]
 *
 * Starts COMMAND in a process group of its own, polls for a viewable top-level window whose
 * _NET_WM_PID is COMMAND's or one of its descendants', and grabs REGION of it (fractions of the window's size; default
 * the inner area) until the pixels there are no longer all the same: the page painted its
 * content, not just a background. Then it ends the process group and prints one line:
 *
 *   window_ms=<first viewable> paint_ms=<first non-uniform grab>
 *
 * Both count from just before the fork. Exit status 0 on success, 1 on a time-out or when the
 * command exits first, 2 on a usage error. --dump writes the detecting grab as a PPM image.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct options {
  double timeout_s, interval_ms;
  double region[4];
  const char *dump;
  char **command;
};

/* A window can vanish between two requests; such an error only means "not this time". */
static int x_error_seen;
static int on_x_error(Display *display, XErrorEvent *event) {
  (void)display;
  (void)event;
  x_error_seen = 1;
  return 0;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
  struct timespec ts = {(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
  nanosleep(&ts, NULL);
}

static int usage(void) {
  fprintf(stderr,
          "usage: first_paint [--timeout S] [--interval-ms MS] [--region X,Y,W,H] [--dump FILE] "
          "-- COMMAND [ARG...]\n");
  return 2;
}

static int parse_options(int argc, char **argv, struct options *o) {
  *o = (struct options){30, 3, {0.03, 0.04, 0.94, 0.92}, NULL, NULL};
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    const char *value = i + 1 < argc ? argv[i + 1] : NULL;
    if (strcmp(a, "--") == 0) {
      if (i + 1 >= argc) return -1;
      o->command = argv + i + 1;
      return 0;
    }
    if (!value) return -1;
    if (strcmp(a, "--timeout") == 0) {
      o->timeout_s = atof(value);
    } else if (strcmp(a, "--interval-ms") == 0) {
      o->interval_ms = atof(value);
    } else if (strcmp(a, "--region") == 0) {
      double *r = o->region;
      if (sscanf(value, "%lf,%lf,%lf,%lf", &r[0], &r[1], &r[2], &r[3]) != 4) return -1;
    } else if (strcmp(a, "--dump") == 0) {
      o->dump = value;
    } else {
      return -1;
    }
    ++i;
  }
  return -1;
}

static long window_pid(Display *display, Window window, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1) {
    pid = (long)*(unsigned long *)data;
  }
  if (data) XFree(data);
  return pid;
}

static pid_t parent_of(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE *file = fopen(path, "r");
  if (!file) return -1;
  char buffer[512];
  size_t length = fread(buffer, 1, sizeof buffer - 1, file);
  fclose(file);
  buffer[length] = '\0';
  const char *end = strrchr(buffer, ')'); /* the command name may hold spaces and brackets */
  int parent = -1;
  if (!end || sscanf(end + 1, " %*c %d", &parent) != 1) return -1;
  return parent;
}

static int is_same_or_descendant(long candidate, pid_t ancestor) {
  for (int depth = 0; candidate > 1 && depth < 32; ++depth) {
    if (candidate == ancestor) return 1;
    candidate = parent_of((pid_t)candidate);
  }
  return 0;
}

/* The viewable top-level window of `pid` or a descendant, or None. Without a window manager top-levels are
 * children of the root; with one, they are the frames' children, found one level down. */
static Window find_window(Display *display, pid_t pid, Atom pid_atom) {
  Window root_return, parent, *children = NULL, found = None;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
    return None;
  for (unsigned int i = count; i-- > 0 && found == None;) {
    XWindowAttributes attributes;
    x_error_seen = 0;
    if (!XGetWindowAttributes(display, children[i], &attributes) || x_error_seen) continue;
    if (attributes.map_state != IsViewable) continue;
    if (is_same_or_descendant(window_pid(display, children[i], pid_atom), pid)) {
      found = children[i];
      continue;
    }
    Window *inner = NULL;
    unsigned int inner_count = 0;
    if (XQueryTree(display, children[i], &root_return, &parent, &inner, &inner_count)) {
      for (unsigned int j = 0; j < inner_count && found == None; ++j) {
        if (is_same_or_descendant(window_pid(display, inner[j], pid_atom), pid)) found = inner[j];
      }
      if (inner) XFree(inner);
    }
  }
  if (children) XFree(children);
  return found;
}

/* One grab of a window's region, through shared memory when the server offers it. */
struct grabber {
  Display *display;
  int use_shm;
  XShmSegmentInfo shm;
  XImage *image;
  int width, height, depth;
  Visual *visual;
};

static void grabber_release(struct grabber *g) {
  if (!g->image) return;
  if (g->use_shm) {
    XShmDetach(g->display, &g->shm);
    XSync(g->display, False);
    shmdt(g->shm.shmaddr);
  }
  XDestroyImage(g->image);
  g->image = NULL;
}

static int grabber_prepare(struct grabber *g, Visual *visual, int depth, int width, int height) {
  if (g->image && g->width == width && g->height == height && g->depth == depth) return 0;
  grabber_release(g);
  g->width = width;
  g->height = height;
  g->depth = depth;
  g->visual = visual;
  if (!g->use_shm) return 0;
  g->image = XShmCreateImage(g->display, visual, depth, ZPixmap, NULL, &g->shm, width, height);
  if (!g->image) return -1;
  g->shm.shmid = shmget(IPC_PRIVATE, (size_t)g->image->bytes_per_line * height, IPC_CREAT | 0600);
  if (g->shm.shmid < 0) {
    XDestroyImage(g->image);
    g->image = NULL;
    return -1;
  }
  g->shm.shmaddr = g->image->data = shmat(g->shm.shmid, NULL, 0);
  g->shm.readOnly = False;
  x_error_seen = 0;
  XShmAttach(g->display, &g->shm);
  XSync(g->display, False);
  shmctl(g->shm.shmid, IPC_RMID, NULL); /* freed once both sides detach */
  if (x_error_seen) {
    shmdt(g->shm.shmaddr);
    g->image->data = NULL;
    XDestroyImage(g->image);
    g->image = NULL;
    return -1;
  }
  return 0;
}

/* The grabbed image, or NULL when the window changed under us. Owned by the grabber. */
static XImage *grab(struct grabber *g, Window window, int x, int y) {
  x_error_seen = 0;
  if (g->use_shm) {
    if (!XShmGetImage(g->display, window, g->image, x, y, AllPlanes) || x_error_seen) return NULL;
    return g->image;
  }
  if (g->image) XDestroyImage(g->image);
  g->image = XGetImage(g->display, window, x, y, g->width, g->height, AllPlanes, ZPixmap);
  XSync(g->display, False);
  if (x_error_seen && g->image) {
    XDestroyImage(g->image);
    g->image = NULL;
  }
  return g->image;
}

static int is_uniform(XImage *image) {
  unsigned long first = XGetPixel(image, 0, 0);
  if (image->bits_per_pixel == 32) {
    for (int y = 0; y < image->height; ++y) {
      const uint32_t *row = (const uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
      for (int x = 0; x < image->width; ++x)
        if (row[x] != (uint32_t)first) return 0;
    }
    return 1;
  }
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (XGetPixel(image, x, y) != first) return 0;
  return 1;
}

static void dump_ppm(XImage *image, Visual *visual, const char *path) {
  FILE *file = fopen(path, "wb");
  if (!file) {
    perror(path);
    return;
  }
  fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
  unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      for (int c = 0; c < 3; ++c) {
        unsigned long mask = masks[c];
        int shift = mask ? __builtin_ctzl(mask) : 0;
        unsigned long max = mask >> shift;
        fputc(max ? (int)(((pixel & mask) >> shift) * 255 / max) : 0, file);
      }
    }
  }
  fclose(file);
}

static void end_group(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, NULL, WNOHANG) == pid) break;
    sleep_ms(10);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, NULL, WNOHANG);
}

int main(int argc, char **argv) {
  struct options o;
  if (parse_options(argc, argv, &o) != 0) return usage();
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "first_paint: cannot open display\n");
    return 1;
  }
  XSetErrorHandler(on_x_error);
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  struct grabber g = {.display = display, .use_shm = XShmQueryExtension(display)};

  double start = now_ms();
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    execvp(o.command[0], o.command);
    perror(o.command[0]);
    _exit(127);
  }
  setpgid(pid, pid);

  double window_ms = -1, paint_ms = -1;
  Window window = None;
  int status = 1;
  while (now_ms() - start < o.timeout_s * 1e3) {
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "first_paint: the command exited before painting\n");
      return 1;
    }
    if (window == None) {
      window = find_window(display, pid, pid_atom);
      if (window != None) window_ms = now_ms() - start;
    }
    XWindowAttributes a;
    x_error_seen = 0;
    if (window != None && XGetWindowAttributes(display, window, &a) && !x_error_seen &&
        a.map_state == IsViewable) {
      int x = (int)(a.width * o.region[0]), y = (int)(a.height * o.region[1]);
      int w = (int)(a.width * o.region[2]), h = (int)(a.height * o.region[3]);
      if (w < 1 || h < 1) w = h = 1;
      if (grabber_prepare(&g, a.visual, a.depth, w, h) != 0) {
        g.use_shm = 0; /* e.g. a server on another host: plain requests still work */
        grabber_prepare(&g, a.visual, a.depth, w, h);
      }
      XImage *image = grab(&g, window, x, y);
      if (image && !is_uniform(image)) {
        paint_ms = now_ms() - start;
        if (o.dump) dump_ppm(image, a.visual, o.dump);
        status = 0;
        break;
      }
    }
    sleep_ms(o.interval_ms);
  }
  end_group(pid);
  grabber_release(&g);
  XCloseDisplay(display);
  if (status != 0) {
    fprintf(stderr, "first_paint: no painted content within %.0f s (window %s)\n", o.timeout_s,
            window == None ? "never appeared" : "stayed uniform");
    return 1;
  }
  printf("window_ms=%.1f paint_ms=%.1f\n", window_ms, paint_ms);
  return 0;
}
