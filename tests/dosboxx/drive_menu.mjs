// Drives a prepared menu inside the DOSBox-X core (or the DOSBox core) of
// the npm package "emulators", headless in Node, for a test that checks the
// results itself. WORKDIR/C is copied into the emulator's file system folder
// by folder in the order the host lists it (so that the emulator's drive
// cache meets the entries in the order a DOSBox-X on this host would) and
// mounted as C; the lines of WORKDIR/autoexec.txt run; then the characters
// of WORKDIR/keys.txt are typed one at a time, each once the menu waits for
// a key, and after each the driver waits until the selection has left its
// evidence line and the menu is back. At the end C:\LOG.TXT is copied out to
// WORKDIR/LOG.TXT, with "nothing" for each key that left no line, and
// Escape must end the menu.
//
// usage: node drive_menu.mjs PACKAGE_DIR WORKDIR dosbox-x|dosbox true|false
// exit 0 done, 1 failed (the reason on standard error)
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const [packageArg, workArg, core, lfn] = process.argv.slice(2);
const packageDir = packageArg && path.resolve(packageArg);
const workDir = workArg && path.resolve(workArg);
if (!packageDir || !workDir || !["dosbox-x", "dosbox"].includes(core) || !["true", "false"].includes(lfn)) {
    console.error("usage: node drive_menu.mjs PACKAGE_DIR WORKDIR dosbox-x|dosbox true|false");
    process.exit(1);
}
const fail = (why) => {
    console.error("FAIL: " + why);
    process.exit(1);
};
// Whatever happens, the run ends by itself.
setTimeout(() => fail("the emulator run took more than 150 s"), 150000).unref();

// The host's own listing order, "." and ".." included (GNU ls -f).
function hostOrder(folder) {
    return execFileSync("ls", ["-f", "-a", folder], { encoding: "latin1" }).split("\n").filter((n) => n !== "");
}

// Every file of the tree, each folder's entries in host order, depth first:
// the emulator makes a folder when the first file in it is written, so a
// folder's entries come to be in the order of this list. The emulator's
// folders list "." and ".." first whatever; the host must too.
function filesInHostOrder(folder, relative, out) {
    const names = hostOrder(folder);
    if (names[0] !== "." || names[1] !== "..") {
        fail(`the host lists ${folder} with "." and ".." elsewhere than first (${names.join(" | ")}); ` +
             "the emulator cannot be given the same order: make the tree on tmpfs");
    }
    for (const name of names.slice(2)) {
        const full = path.join(folder, name);
        const rel = relative + "/" + name;
        const st = fs.lstatSync(full);
        if (st.isDirectory()) {
            if (hostOrder(full).length <= 2) fail(`${full} is empty: the emulator cannot be given an empty folder`);
            filesInHostOrder(full, rel, out);
        } else if (st.isFile()) {
            out.push({ path: rel, contents: new Uint8Array(fs.readFileSync(full)) });
        }
    }
    return out;
}

// Key codes of the emulator's keyboard (GLFW's) for a character typed on a
// US keyboard.
const shift = 340;
const shifted = { "!": "1", '"': "'", "#": "3", $: "4", "%": "5", "&": "7", "(": "9", ")": "0", "*": "8",
                  "+": "=", ":": ";", "<": ",", ">": ".", "?": "/", "@": "2", "^": "6", _: "-", "{": "[",
                  "}": "]", "|": "\\", "~": "`" };
function keyCodes(ch) {
    if (ch >= "A" && ch <= "Z") return [shift, ch.charCodeAt(0)];
    if (ch >= "a" && ch <= "z") return [ch.toUpperCase().charCodeAt(0)];
    if (shifted[ch]) return [shift, shifted[ch].charCodeAt(0)];
    return [ch.charCodeAt(0)];
}

const require = createRequire(import.meta.url);
require(path.join(packageDir, "node_modules/emulators/dist/emulators.js"));
const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(packageDir, "node_modules/emulators/dist") + "/";

const autoexec = fs.readFileSync(path.join(workDir, "autoexec.txt"), "latin1").split(/\r?\n/).filter((l) => l !== "");
const keys = fs.readFileSync(path.join(workDir, "keys.txt"), "latin1").split(/\r?\n/).filter((l) => l !== "");
// The tree goes under HOST so that C's root holds only what the host's does.
const conf = `[mixer]\nnosound=true\n[dos]\nlfn=${lfn}\n[autoexec]\nmount c HOST\n` +
             autoexec.join("\n") + "\necho ==MENU ENDED==\n";
const files = filesInHostOrder(path.join(workDir, "C"), "HOST", []);

const ci = await (core === "dosbox-x" ? emulators.dosboxXNode : emulators.dosboxNode).call(
    emulators, [{ dosboxConf: conf, jsdosConf: { version: "8" } }, ...files]);
let out = "";
let lastOutput = Date.now();
ci.events().onStdout((text) => {
    out += text;
    lastOutput = Date.now();
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const count = (text) => out.split(text).length - 1;
async function waitFor(test, ms) {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) if (test()) return true;
    return test();
}
// The emulator's console reaches standard output, redirected lines too:
// the evidence lines and the menu's screens pace the keys.
const evidence = () => (out.match(/(dir|file):[^\r\n]*/g) || []).filter((l) => !l.includes("echo ")).length;
// The menu's screen ends with its prompt, which reaches standard output
// only with the next line: the menu waits for a key once the screen has
// been drawn (its title) and the console has been quiet a while.
const menus = () => count("-=[C:\\");
const settled = () => Date.now() - lastOutput > 700;
const type = async (ch) => {
    const codes = keyCodes(ch);
    for (const c of codes) ci.sendKeyEvent(c, true);
    await sleep(60);
    for (const c of codes.reverse()) ci.sendKeyEvent(c, false);
};

if (!(await waitFor(() => menus() >= 1 && settled(), 30000))) fail("no menu within 30 s:\n" + out.slice(-2000));
const missed = [];
for (let i = 0; i < keys.length; ++i) {
    const shown = menus();
    const before = evidence();
    await type(keys[i]);
    // Every selection ends in the menu again; its evidence comes before.
    if (!(await waitFor(() => menus() > shown && settled(), 20000))) fail(`no menu after key ${keys[i]}:\n` + out.slice(-2000));
    if (evidence() === before) missed.push(i);
}
ci.sendKeyEvent(256, true);
await sleep(60);
ci.sendKeyEvent(256, false);
if (!(await waitFor(() => out.includes("==MENU ENDED=="), 8000))) fail("Escape did not end the menu:\n" + out.slice(-2000));

let log = "";
try {
    log = Buffer.from(await ci.fsReadFile("HOST/LOG.TXT")).toString("latin1");
} catch (e) {
    if (keys.length > missed.length) fail("no C:\\LOG.TXT in the emulator");
}
// The lines in key order, "nothing" where a key left none.
const logged = log.split("\r\n").filter((l) => l !== "");
const lines = [];
for (let i = 0, next = 0; i < keys.length; ++i) lines.push(missed.includes(i) ? "nothing" : logged[next++] ?? "nothing");
fs.writeFileSync(path.join(workDir, "LOG.TXT"), lines.map((l) => l + "\r\n").join(""), "latin1");
fs.writeFileSync(path.join(workDir, "console.txt"), out, "latin1");
await ci.exit();
console.log("PASS");
process.exit(0);
