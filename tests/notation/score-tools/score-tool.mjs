// The notation tests' independent side: a MusicXML library that is not ours.
//   node score-tool.mjs TOOLS_DIR abc TUNES.abc OUT_DIR   each tune as N.musicxml, N.mxl
//                                                         and N.mid (repeats played out)
//   node score-tool.mjs TOOLS_DIR check FILE...           reads each score, checks it, and
//                                                         writes FILE.mid of what it plays
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [toolsDir, command, ...args] = process.argv.slice(2);
const lib = await import(pathToFileURL(path.join(toolsDir, 'node_modules/musicxml-io/dist/index.mjs')).href);

function writeTunes(abcFile, outDir) {
  const tunes = lib.parseAbcTunes(fs.readFileSync(abcFile, 'utf8'));
  tunes.forEach((score, i) => {
    const base = path.join(outDir, String(i + 1));
    fs.writeFileSync(base + '.musicxml', lib.serialize(score));
    fs.writeFileSync(base + '.mxl', Buffer.from(lib.serializeCompressed(score)));
    fs.writeFileSync(base + '.mid', Buffer.from(lib.exportMidi(score)));
    console.log(`${i + 1}\t${score.parts.length}`);
  });
}

function check(files) {
  let ok = true;
  for (const file of files) {
    const score = lib.parse(fs.readFileSync(file, 'utf8'));
    const { valid, errors } = lib.validate(score);
    if (!valid) {
      ok = false;
      console.log(`${file}: ${errors.length} errors: ${JSON.stringify(errors.slice(0, 3))}`);
      continue;
    }
    fs.writeFileSync(file + '.mid', Buffer.from(lib.exportMidi(score)));
    console.log(`${file}: ${score.parts.length} parts`);
  }
  process.exit(ok ? 0 : 1);
}

if (command === 'abc') writeTunes(args[0], args[1]);
else if (command === 'check') check(args);
else {
  console.error('usage: node score-tool.mjs TOOLS_DIR (abc TUNES.abc OUT_DIR | check FILE...)');
  process.exit(2);
}
