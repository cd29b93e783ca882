// tulsen_words' rows of the suite's shared tests (tests/tool_rows.h).

#include "tests/tool_rows.h"
#include "tulsen/test_inputs.h"

namespace {

// The union of one set of 50 distinct words, the largest input, with the
// same words in another order: each word once, in ascending order.
// Computed once by the program and checked against a separate model of the
// rules.
constexpr char largest_output[] =
    "{agoxdnmetqflsqrmpscownoxcpivhufxxvwzkubqpfvbhkhesooogjkjbdhencyfrhsib"
    "kxvwartpnmspxqnfqedfuqbxzpjxuqb,befbbphgurqugobsvtnalcurxkqoxsotqxgond"
    "uvtuydvpwujpovlpicntuwbgiyklbqvivnzddxiklmgmsixoqiohlofhnocaaf,dgiyrnc"
    "poksqeweogwvxbsxolbyhhvsiqwsvxmqlebzakzbdukovmywytltcjvgjrhhzayroxaxro"
    "bjjnelgwwnutdosxyckpebc,dnmckwwymatneoxkxlcawhyvhxprvragtpiiphqqsdqhba"
    "fjakelmanaguqsayicyrluktyitzuaxbpwnleeueocxlxfrikthonh,eddevnsriynwdgi"
    "csvzjlhgpacdhdbvqoyvdxxyonltcfaxvrogeaxjnytcjsjmimvrtlbcjybzcqbqfozefp"
    "paujuddzoddolks,ejdadesxpinevipaqqngunxjzvubqjromtpczdblmrcecefppxudrd"
    "cvgevyyzseipgjvxcvovvgypvyymhgnccakzcafgkjppjo,ekcspwtuhothfowlqtoanbi"
    "uiblinpiovkmbwykgpxvfgiqonolxziaumhldawofjszvusdqbeinkzdwzyufsbissjmks"
    "iqpuuxy,fmqwlcosrrjsdmmbgxkveojgtvhtldosysgijiuvsbwvbfnzkzqktskpusrzxl"
    "jjatrzcfmlykhwxlcukhxnxembpvuoduxadnik,fpgipzpzigqzvygmckmmuwfthbpxhyd"
    "xcwaspirqlaesfhjsfvuzbdzkjrsxhjwrteqzbypsdscsgrmozspvurwwkgnirvankzwf,"
    "fxpszgfikqaxchddhhucvmugzqfzqppybpxjzfqgjizifczunuvniamvvvkwnxajumoawz"
    "wfqxsvsjteiazcergxpjszqnmrgwih,gdvhbrloouifvsmsewrposeyimqowatwtrbjetw"
    "cnxyhxqlwznvrxgynrlqxqngpgbtnunsjqtetkwoxbditdyxgyjjbcnueyoxu,gssasfqg"
    "eyzvgkaqavhhddhhkekguwgfoianjkjlixlobvtnquwqxxgiitnstydipbnwogdildcbvq"
    "qwwnwulthdscxzqeqblqzg,gubpxexkydradjlwyglzhdrkkjaixsvlrsrovmrfbiersod"
    "xumbnjhgabcwbjorwlkmyghenxrtdavvamkjbozjvzxbloikbybbz,hqqioqubwqiabwou"
    "ogzoziilvxlmldzgcjtkipxnczejmmbcqfjgkgvcpvrbkmxvbzfhyuwinmxefhvmfyemou"
    "bkkljwlfajasvf,iocvkgxtklcgdhsjzfaiittymqwfmczdlunirznojpqgjotlmkpjzqz"
    "fhvdtayzikqjbprhmgykhftdaplewktewmtwwvvukaudr,ivcyxnrgeqfdbsjiitugfomc"
    "ahwtqzbdpaymvexxddrzvwpivfoftaicwcsoxplnzyagfprbrcgocgsmnlifvrxignehsf"
    "ktiptu,ivhopaklecyczhionrnugrtxqcbnkbvjkgsvslrxmchcarjocwpejwamyddeoaj"
    "gqyopwwktraefgfdpxssmgyidwiepkorclkih,jbblblejawqzrpwnjzbbjxcjhwfkngpx"
    "xehmlarxixwrgeejbevtnugfmaqmrierknslpicfntwofjssydgecsnhlvsfftaxfubv,j"
    "fxkbivgsisyopvcqfjttxjsizbkcqaaoaidncjgjshahhknskxauevyyiasemxbhbdthbm"
    "rkglfwpgftqozfzynipdepvvclzgb,jurgkknzxmksgonypixkxnnnhxjgmaneequtubqh"
    "sljcqggdctzhnpzsstdqugaswsgnpuzihthdqeocdubywygfsbpukhkasktr,kujuybbdl"
    "jlbdjlvwtmudzkgoxdrjladzujzgtqcpdnaqvqpfgkerfwwwcqndvedtzmkkdpgnieyfbl"
    "vdpcrtruirdvacloektth,ldhfgvnplnxsmmmdntdnglpdgiivvvtneyfuuacgddogenuk"
    "alkejgdigrdwktatzzbxffnyknyyxdnwjtjsvfjpexuenezmmigq,lgwxfnpjpmyjlhtqm"
    "ihdsfrhpnpziehrkshpwndtbgapznrfvvyuovspvrhmjodxuznpohzxbhygwhhpuokqeef"
    "qqtzjakhaqyam,lhhhckidrkqzznbrnrdfinyxhnlhgwteyycmdlbqapjpqurqnfhkymjk"
    "vjokyalemjakekhobunjmaqlajsfcmwrwshxuzhuewfi,ljijtqefqoatpuqqjjhztsllk"
    "cqeqianlgmcnsgdcjdfeeewzzrpcwoxjnfberogsrdyiqnlubbxowfxlbbdygonssiywwz"
    "mgldo,mmqlzegdcqxewxoysilpcumbsiycqdituzulstzzmoawwzrfmodzlmegfkbeppfx"
    "tqrmjgyndbaatppagsehixnyoxzcdaebgpef,mrwjrdhxviegfultruwcxpvkaragqzqth"
    "orsuqznwozedfqfqydjpsubayuskurghbcjhhugeyaxexdnebiamnalrkazcumzjcqg,mz"
    "kyohkeyclxgrhawmsebizrbzichyzgkruvjefdgqomyanxufsabbtnvycdyvpwprxgumdp"
    "ugcqrnwkluicaxdcirjjvsklczvh,noyripxkjbifdljpeyhrcqkhowybmcfkowejdbabc"
    "kxcdiwytepdmjlwhqfhjxdyfwtejggqwipuvobcgtjokcppevshmlpdtnxo,omyffubvjq"
    "hhpghxuyrjndopksbhdpzhhaajpnhaisyvqtntviswxelwwkkfeubhkowmghprudhfjvzn"
    "afjcwmhgghztctjdoscs,otdotxucbpphjesuvjrejdftwtqabvcdiptyduubpnfivaqgr"
    "remnsssftkmcpcmaytpqekhiwbfrcimpseawegxloikyevuxraq,qdsqxaiwoywhzcvkpo"
    "pbienwppmqsoqjbyswpujqokuyctxamfjbiwgvqfijuatvjkgbokjpympqhvjrolwhtwmd"
    "ykbqfyzeatss,qgqloudvjxljsmlvodfexkamjkparpmrwjespajmkhedmfgotfscfdtdc"
    "tescayejqcvcwctqbjzzonaqiqrcvdhgdyzuucdryay,qlhfqinpapfxyrszlcplhuyezf"
    "riiutjgsxgrlsudwkuiyqepgythokaomykaosnnuxhqwllejiqjcruzkjktuyiwijliuoa"
    "ytxm,rdhjylmlujsvgouhzvnafyztfsamksrjuypqplvlwlafuzbgogzqyuexjjmiavovj"
    "adttyrlizdtrailgsxbylhlkfrzhipmotgu,riegvowzzjezcdxsgdcyzrpezstzprnnzd"
    "zgkslahehqroyhnjswrclhjbuyliofprdhsqfidcjlsugyuxumyhsdxctuwcscevqu,rxv"
    "rqxwheokzkoxscfynvqezbamlulxpuaoboyvbtkjetzgfwgjcplswwskxbkftcqblufbbw"
    "nyqgjkezargmkrxxfynowvjsasx,sddtatptubthjtojflpbenxagrqjxcqujvitmflwig"
    "qkbzcmrxzjuarqmsxtfirrtnqodhkjpcgadsdtykdgxujikmqkxycfdnga,tdtfplkhyrf"
    "iaqflkzrzvnwpvpjzlzukbubzwszzsnglussuxejpnunvwkdxuvavsyskxzmtyewdyhpeu"
    "jtbrmllqsoazfllzmcz,tinowkbhlzhpxtdoxxdwdytswilnqkwtfwcthgdnedtqtxrgjr"
    "tteacnpbplyjpfxrjsninjvjckkcmgtdkpdarnrjxivfwofptu,umtyxjwxqeazzsjkmnq"
    "oqbkwbrbwsmrrygzlhuonxomwxrlbjiqblhlkhrxurzxthfgcqywmcfmgrqmcpvchgmish"
    "whvabzgtwpx,virymwqupmrregftlwrtyejonieoprptkzhutfzczpzqyevmhnpmccsedr"
    "zedwiubyjmrknjgnqwdfxprraueleztqgftfqkduph,vkogyvklxhwbymlrbnukmdqdspg"
    "bwunmgqsdxqeecgfenoinymygnrzgckqhppitfpikemgpwwkmmiatlaztqpcmconerercn"
    "gyy,wbcshazsgqitdpmhgtdnqhxallsyqnwysfbqbnolxxlspsrynpfymkdbuqxrvgjkbs"
    "ctyerblhtgzosmjiqetxgdpywkddhfbwiw,xfegkqsexvdoaqntbxjetddfyoyrkqalnzp"
    "mlufsfgvuegxvuvlnlbqxwioaqypyrfjafcdkgjajkgmqbescledgolpydcvmacot,xsme"
    "xfwjoiphiaraqqwggehdjsnfajkhckugcbdcadiansjgywhaywmveooaafjdjitbfxmoba"
    "znvmnftxvcspvijxjzicwkoacz,yjeyyscbekeyxuxectqjbhhnxagboterhnmxsrlsurg"
    "bubizyxlwayviuqjdmqkfjmgwmxgdiubiqapfscoqtmxkzqbhpqsleppt,zjcucajqeagz"
    "hneexukdxdqnzhnxinnpnnuvzjhyrvlnbvhvngmfwqhygliclrypeozhswumwluwgmwcoq"
    "daggyynlaxjfxqczhh,znjlwkfviumrdssgxmbxynhgzjogxgpkrxamxatbtugncpakfqg"
    "dwdlclcbxfjfgoipghxtnsivbkcjildwgzxknfwvkexbogbxj,zyolmkwbdikrttoozhnp"
    "zytqxuruzetmogppdbyoxostbcvabzszzyqweisaiojuvynmanuivommvxabycesflqysr"
    "hvpnxceuye}\r\n";

// Appends `s` to an empty string `n` times, so an `n` of zero or less gives an empty string.
// Nothing is put between the copies: the separator has to be part of `s`, and its side matters.
// "a," leaves a comma at the end, so callers follow it with a last "a", while ",a" continues a
// list that already has an element. Either way each copy adds one comma and two bytes, which fixes
// both the element counts and the columns expected in the planted rows.
std::string repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}

}  // namespace

// The columns in the planted rows follow from the input bytes, so changing an input moves them. In
// "{a,a,...", comma k stands at column 2k+1 and opens element k+1: comma 50, at column 101, opens
// the 51st. CR and LF each open an element too: after 49 words CR opens the 50th and LF, at column
// 103, the 51st. A file that ends early is reported one past its last byte: 8 bytes give column 9.
// The union passes reading, as its sets hold 25 and 26 elements, and stops in compute(), so its
// place is a whole word, not a byte.
ToolRows tulsen_words_rows() {
  return {
      .faults = {.input = "{cow,ant,bee,ant}-{bee,cat}\r\n",
                 .output = "{ant,ant,cow}\r\n",
                 .long_input = "{" + word_list(0, 50) + "}+{}\r\n",
                 .long_output = "{" + word_list(0, 50) + "}\r\n"},
      .large = {.without_cr = stops(201),
                .one_token = stops(201),
                .ctrl_z = stops(201),
                .bytes_up = stops(201),
                .bytes_down = stops(201),
                .largest = writes(largest_output)},
      .grammar = tulsen_input,
      .stops = {100, 201},
      .planted = {
          {"a second set the file ends in", "{a,b}+{c", 100,
           "tulsen.sis:1:9: error 100: " + meaning_100},
          {"a letter as the first byte", "a{b}+{}\r\n", 201,
           "tulsen.sis:1:1: error 201: " + meaning_201 + ": 'a'"},
          {"a first set of 51 elements", "{" + repeated("a,", 50) + "a}+{}\r\n",
           201, "tulsen.sis:1:101: error 201: " + meaning_201 + ": ','"},
          {"a 51st element opened by the LF of a CR LF",
           "{}+{" + repeated("a,", 48) + "a\r\n}\r\n", 201,
           "tulsen.sis:1:103: error 201: " + meaning_201 + ": '\\x0A'"},
          {"a 51st element on the set's second line",
           "{}+{" + repeated("a,", 24) + "a\r\na" + repeated(",a", 23) +
               ",a}\r\n",
           201, "tulsen.sis:2:48: error 201: " + meaning_201 + ": ','"},
          {"a union of 51 elements",
           "{" + lettered_words('b', 0, 25) + "}+{" +
               lettered_words('c', 0, 25) + ",zzz}\r\n",
           201, "tulsen.sis:1:204: error 201: " + meaning_201 + ": 'zzz'"},
      }};
}
